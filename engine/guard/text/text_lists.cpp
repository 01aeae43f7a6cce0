/*
 * Builds the small lists that checks need, from a text, from rows or from the facts. Functions
 * that work by line share for_each_line, and those that read a fact by line reach it through
 * for_each_fact_line, so line ends are treated alike. Results are owned strings where the text is
 * changed or copied, and views elsewhere; a view lives only as long as the text it was cut from.
 */
#include "engine/guard/text/text_lists.h"

#include <algorithm>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/guard/text/derived_facts.h"
#include "engine/guard/text/fact_rows.h"
#include "engine/guard/text/fact_texts.h"
#include "engine/guard/text/number_tokens.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {

namespace {

// Unlike any_text_line, neither an empty text nor a final line feed gives an
// empty last line.
template <class Each>
void for_each_line(std::string_view text, Each each) {
  while (!text.empty()) {
    const std::size_t feed = text.find('\n');
    std::string_view line = text.substr(0, feed);
    // Only a "\r" right before a line feed is dropped; one that ends the text without a feed stays
    // in the line.
    if (feed != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    each(line);
    // This must come before the prefix is removed: npos + 1 wraps to 0, nothing would be cut and
    // the loop would never end.
    if (feed == std::string_view::npos) return;
    text.remove_prefix(feed + 1);
  }
}

// A missing fact gives no calls at all, the same as an empty one.
template <class Each>
void for_each_fact_line(const Facts& facts, std::string_view key, Each each) {
  if (const std::optional<std::string_view> value = fact_text(facts, key)) {
    for_each_line(*value, each);
  }
}

// All four marks are ASCII, and no byte of a multi-byte UTF-8 character is below 0x80, so testing
// single bytes cannot cut a character.
bool is_mark(char c) { return c == ',' || c == '.' || c == '?' || c == '!'; }

}  // namespace

std::vector<std::string> guard_lowercase_surnames(std::string_view text) {
  std::vector<std::string> out;
  for_each_line(text, [&](std::string_view line) {
    const std::string_view last = last_white_space_word(line);
    if (!last.empty()) out.push_back(base::to_lower(last));
  });
  return out;
}

std::vector<std::string_view> guard_line_surnames(std::string_view text) {
  std::vector<std::string_view> out;
  for_each_line(text, [&](std::string_view line) {
    const std::string_view last = last_white_space_word(line);
    if (!last.empty()) out.push_back(last);
  });
  return out;
}

std::vector<std::string> guard_drivers_in_line(const Facts& facts, std::string_view filled) {
  // The derived facts live only for this call, which is enough because the result holds copies of
  // the lines.
  return guard_drivers_in_line(DerivedFacts{facts}, filled);
}

std::vector<std::string> guard_drivers_in_line(const DerivedFacts& derived,
                                               std::string_view filled) {
  std::vector<std::string> out;
  for (const NameRow& row : derived_driver_rows(derived)) {
    // Searching for an empty string succeeds at position 0, so an empty row would be listed for
    // every text.
    if (row.line.empty()) continue;
    // A blank line has no last word, which every text would "contain".
    if (filled.find(row.line) != std::string_view::npos ||
        (!row.surname.empty() && filled.find(row.surname) != std::string_view::npos)) {
      out.emplace_back(row.line);
    }
  }
  return out;
}

std::vector<std::string> guard_named_corners(const Facts& facts) {
  std::vector<std::string> out;
  for_each_fact_line(facts, "corners", [&](std::string_view line) {
    // The test reads the line as written; after lower-casing no line could begin with "T".
    if (!line.starts_with('T')) out.push_back(base::to_lower(line));
  });
  return out;
}

// Two marks in a row give an empty piece: "a,,b" becomes "a", "" and "b".
std::vector<std::string> guard_split_at_punctuation(std::string_view text) {
  std::vector<std::string> out;
  std::size_t begin = 0;
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    if (!is_mark(text[pos])) continue;
    out.emplace_back(text.substr(begin, pos - begin));
    begin = pos + 1;
  }
  // After a final mark begin equals the size, so no empty piece is added; an empty text gives an
  // empty list.
  if (begin < text.size()) out.emplace_back(text.substr(begin));
  return out;
}

std::vector<std::string> guard_row_surnames(std::span<const std::string_view> rows) {
  std::vector<std::string> out;
  for (const std::string_view row : rows) {
    // Rows without a surname are skipped, so positions in the result need not match positions in
    // rows.
    if (std::optional<std::string> surname = row_surname_owned(row))
      out.push_back(std::move(*surname));
  }
  return out;
}

std::vector<std::string> guard_minute_numbers(std::span<const std::string_view> words) {
  std::vector<std::string> out;
  // The same object is passed to every minute_count_next call, which yields one number at a time
  // until it returns none.
  MinuteCounts counts = guard_numbers_before_minutes(words);
  while (const auto count = minute_count_next(counts)) out.emplace_back(*count);
  return out;
}

std::vector<std::string> guard_known_name_lines(const Facts& facts) {
  std::vector<std::string> out;
  for (const std::string_view key : {"drivers", "corners"}) {
    for_each_fact_line(facts, key, [&](std::string_view line) {
      // Characters are counted, not bytes: a lone "é" is two bytes long but still left out.
      if (text_char_count(line) >= 2) out.emplace_back(line);
    });
  }
  return out;
}

std::vector<std::string_view> guard_texts_not_in(std::span<const std::string> a,
                                                 std::span<const std::string> b) {
  std::vector<std::string_view> out;
  for (const std::string& text : a) {
    // A text repeated in a is kept each time if b lacks it, and the views point into the strings
    // of a.
    if (std::ranges::find(b, text) == b.end()) out.emplace_back(text);
  }
  return out;
}

std::vector<std::string_view> guard_split_words_keep_hyphen(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t begin = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const base::Utf8Char c = base::utf8_char_at(text, pos);
    // An ill-formed byte is never part of a word, whatever its replacement code point would
    // answer.
    const bool inside = c.code_point == '-' || (c.ok && base::is_alphanumeric(c.code_point));
    if (!inside) {
      out.push_back(text.substr(begin, pos - begin));
      // Skipping the full length keeps the later bytes of a multi-byte separator out of the next
      // piece.
      begin = pos + c.length;
    }
    pos += c.length;
  }
  // Added even when empty: "a, b" gives "a", "" and "b", "a." gives "a" and "", and an empty text
  // gives one empty piece.
  out.push_back(text.substr(begin));
  return out;
}

std::vector<std::string_view> guard_marked_words(
    std::span<const std::pair<bool, std::string_view>> marked) {
  std::vector<std::string_view> out;
  for (const auto& [mark, text] : marked) {
    if (mark) out.push_back(text);
  }
  return out;
}

std::vector<std::string_view> guard_fact_values(const Facts& facts,
                                                std::span<const std::string_view> keys) {
  // The shared lookup takes the keys first and the facts second, the reverse of this function.
  return guard_fact_value_or_dash(keys, facts);
}

}  // namespace wendivalo::engine

/*
 * Picks the surname out of tab-separated rows, and compares texts with word lists or with the
 * lines of a list. A surname is the last word of the first field, and lengths count characters,
 * not bytes. Views handed back point into the caller's row, so they last only as long as its text.
 */
#include "engine/guard/text/fact_rows.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "base/numbers.h"
#include "base/unicode.h"
#include "base/utf.h"

namespace wendivalo::engine {
namespace {

// "Pérez" in composed form takes six bytes but counts as five characters.
std::size_t char_count(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); pos += base::utf8_char_at(text, pos).length) ++count;
  return count;
}

bool ascii_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::optional<std::string_view> last_word(std::string_view text) {
  // A plain ASCII text is read from its end, as split_white_space would cut it.
  if (std::all_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    // Trailing blanks are skipped first, then the word is walked back to its start: "Li Wu " gives
    // "Wu". Only text with a non-ASCII byte pays for the vector of words below.
    std::size_t end = text.size();
    while (end > 0 && ascii_blank(text[end - 1])) --end;
    if (end == 0) return std::nullopt;
    std::size_t begin = end;
    while (begin > 0 && !ascii_blank(text[begin - 1])) --begin;
    return text.substr(begin, end - begin);
  }
  const std::vector<std::string_view> words = base::split_white_space(text);
  if (words.empty()) return std::nullopt;
  return words.back();
}

// Without a tab, find gives npos and substr keeps the whole row.
std::string_view first_field(std::string_view row) { return row.substr(0, row.find('\t')); }

// The last word lower-cased, when it has at least `min_chars` characters.
std::optional<std::string> last_word_lower(std::string_view text, std::size_t min_chars) {
  const std::optional<std::string_view> word = last_word(text);
  if (!word) return std::nullopt;
  std::string lower = base::to_lower(*word);
  // Measured after lower-casing, which can change the number of characters in some scripts.
  if (char_count(lower) < min_chars) return std::nullopt;
  return lower;
}

bool holds(std::span<const std::string_view> words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

}  // namespace

std::optional<std::string_view> row_surname(std::string_view row) {
  const std::optional<std::string_view> word = last_word(first_field(row));
  // A short last word gives no surname at all, not the word before it: "Ana Li" yields none.
  if (!word || char_count(*word) < 3) return std::nullopt;
  return word;
}

std::optional<std::string> row_surname_owned(std::string_view row) {
  const std::optional<std::string_view> word = row_surname(row);
  if (!word) return std::nullopt;
  return std::string(*word);
}

std::optional<std::pair<std::string_view, double>> field_gap_row_parse(
    std::string_view row, const std::function<bool(std::string_view)>& accept) {
  const std::size_t tab = row.find('\t');
  if (tab == std::string_view::npos) return std::nullopt;
  const std::optional<std::string_view> surname = last_word(row.substr(0, tab));
  if (!surname) return std::nullopt;
  const std::optional<double> value = base::parse_double(row.substr(tab + 1));
  // accept is asked only once the rest of the row has parsed as a number. Unlike row_surname, this
  // sets no minimum length, so "Li" reaches accept.
  if (!value || !accept(*surname)) return std::nullopt;
  return std::pair{*surname, *value};
}

std::optional<std::string> word_after_split_matches(std::string_view text,
                                                    std::span<const std::string_view> words) {
  std::optional<std::string> lower = last_word_lower(text, 3);
  // The comparison is exact, so a listed word with a capital never matches.
  if (!lower || !holds(words, *lower)) return std::nullopt;
  return lower;
}

bool last_word_in_first_set_only(std::string_view text, std::span<const std::string_view> first,
                                 std::span<const std::string_view> second) {
  const std::optional<std::string> lower = last_word_lower(text, 2);
  return lower && holds(first, *lower) && !holds(second, *lower);
}

bool guard_text_has_listed_line(std::string_view text, std::string_view list) {
  for (bool more = true; more;) {
    const std::size_t feed = list.find('\n');
    std::string_view line = list.substr(0, feed);
    more = feed != std::string_view::npos;
    if (more) {
      // Only a carriage return before a line feed is dropped; one ending an unterminated last line
      // stays part of it.
      if (line.ends_with('\r')) line.remove_suffix(1);
      list.remove_prefix(feed + 1);
    }
    // An empty line must be skipped, because find would report it in any text.
    if (!line.empty() && text.find(line) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace wendivalo::engine

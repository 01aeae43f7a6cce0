/*
 * Answers questions about a radio line (minutes, places, decimal numbers, driver names) and
 * rewrites one without its note headings or with its placeholders filled. Both decimal questions
 * share one reader, which cuts the text into words and takes the first that fits.
 * guard_strip_line_labels gathers lower-cased names through label_names, then rewords sentence by
 * sentence; its Facts overload wraps the facts in a DerivedFacts made for that one call.
 */
#include "engine/guard/text/line_text.h"

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "base/numbers.h"
#include "base/unicode.h"
#include "base/utf.h"
#include "engine/guard/claims/subject_words.h"
#include "engine/guard/grounding/line_wording.h"
#include "engine/guard/grounding/placeholders.h"
#include "engine/guard/text/derived_facts.h"
#include "engine/guard/text/fact_texts.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/sentences.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

// A refused occurrence does not end the search: with "2 minute", "12 minutes, then 2 minutes"
// fails at byte 1 because of the "1" before it and passes at the second place.
bool says_minutes_with(std::string_view lower, std::string_view pattern) {
  for (std::size_t at = lower.find(pattern); at != std::string_view::npos;
       at = lower.find(pattern, at + pattern.size())) {
    if (at == 0 || !is_ascii_digit(lower[at - 1])) return true;
  }
  return false;
}

// A word with its trailing ",", ".", "!", "?" and "s" cut.
std::string_view cut_number_tail(std::string_view word) {
  // Cuts in any mix and order: "1.5s," loses "," and then "s", leaving "1.5".
  while (!word.empty()) {
    const char c = word.back();
    if (c != ',' && c != '.' && c != '!' && c != '?' && c != 's') break;
    word.remove_suffix(1);
  }
  return word;
}

// Digits are counted only after the first separator, so "1." fails for want of one, and "1.2.3"
// fails on its second separator.
bool is_decimal_number(std::string_view word, char separator) {
  std::size_t separators = 0;
  std::size_t digits_after = 0;
  for (const char c : word) {
    if (c == separator) {
      ++separators;
    } else if (is_ascii_digit(c)) {
      if (separators == 1) ++digits_after;
    } else {
      return false;  // a ":" or any other character
    }
  }
  return separators == 1 && digits_after > 0;
}

// Each line of the `drivers` fact, then of `corners`: the line and its last
// word, lower-cased, as guard_fact_name_forms gives them.
std::vector<std::string> label_names(const DerivedFacts& derived) {
  static constexpr std::string_view kCorners[] = {"corners"};
  std::vector<std::string> names;
  const std::span<const NameRow> rows = derived_driver_rows(derived);
  const std::span<const std::string> lines = derived_driver_lines_lower(derived);
  const std::span<const LoweredSurname> surnames = derived_driver_surnames(derived);
  // In a plain ASCII row bytes and characters are the same number; elsewhere "é" is two bytes but
  // one character, too short to be a name.
  const auto chars = [&](std::size_t r, std::string_view lower) {
    return rows[r].ascii ? lower.size() : text_char_count(lower);
  };
  names.reserve(2 * rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (chars(r, lines[r]) >= 2) names.push_back(lines[r]);
    // A row without a surname offers its line instead; an empty line then fails the length test
    // below.
    const std::string& last = rows[r].surname.empty() ? lines[r] : surnames[r].lower;
    if (chars(r, last) >= 2) names.push_back(last);
  }
  FactNameForms forms = guard_fact_name_forms(kCorners, derived.facts);
  while (std::optional<std::string> name = fact_name_form_next(forms))
    names.push_back(std::move(*name));
  return names;
}

}  // namespace

bool text_says_minutes(std::string_view text, std::string_view minutes) {
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  // The result may view either the array or the spill string, so both are declared here and live
  // as long as it does.
  const std::string_view lower = lower_case_into(text, lower_buffer, lower_spill);
  for (std::string_view unit : {"minuto", "minute"}) {
    std::string pattern(minutes);
    pattern += ' ';
    pattern += unit;
    if (says_minutes_with(lower, pattern)) return true;
  }
  return false;
}

bool text_has_place_token(std::string_view text) {
  // A "P" byte is never part of a longer UTF-8 character, so a byte search is enough. A refused
  // "P" only moves the search on: "SP3, P4" counts through its second one.
  for (std::size_t p = text.find('P'); p != std::string_view::npos; p = text.find('P', p + 1)) {
    if (p > 0 && base::is_alphanumeric(base::utf8_char_before(text, p).code_point)) continue;
    std::size_t end = p + 1;
    while (end < text.size() && is_ascii_digit(text[end])) ++end;
    if (end == p + 1) continue;
    if (end == text.size() || !base::is_alphanumeric(base::utf8_char_at(text, end).code_point))
      return true;
  }
  return false;
}

bool text_has_decimal_number(std::string_view text, char separator) {
  return first_decimal_number(text, separator).has_value();
}

std::optional<double> first_decimal_number(std::string_view text, char separator) {
  for (std::string_view word : base::split_white_space(text)) {
    const std::string_view rest = cut_number_tail(word);
    if (rest.empty() || !is_decimal_number(rest, separator)) continue;
    // Digits around one separator: "0" in front makes ",5" read too.
    std::string number = "0";
    // The parser is given a "." whichever separator was asked for: "1,5" is handed over as "01.5"
    // and reads 1.5.
    for (const char c : rest) number += c == separator ? '.' : c;
    return base::parse_double(number);
  }
  return std::nullopt;
}

std::string guard_strip_line_labels(std::string_view text, const Facts& facts) {
  // The temporary lives until the call returns, and the result is a string of its own, so nothing
  // views it afterwards.
  return guard_strip_line_labels(text, DerivedFacts{facts});
}

std::string guard_strip_line_labels(std::string_view text, const DerivedFacts& derived) {
  // Only a sentence with a label (a ": ") reads the names; most lines have none.
  const std::vector<std::string> names = text.find(": ") != std::string_view::npos
                                             ? label_names(derived)
                                             : std::vector<std::string>{};
  std::string out;
  out.reserve(text.size());
  const std::vector<std::string_view> sentences = guard_split_sentences(text);
  for (std::size_t i = 0; i < sentences.size(); ++i) {
    if (i > 0) out += ' ';
    out += claims_subject_words(sentences[i], names);
  }
  return out;
}

bool text_has_open_brace(std::string_view text) { return text.find('{') != std::string_view::npos; }

std::optional<std::pair<std::string, std::string>> fact_subject_entry(const Facts& facts,
                                                                      std::string_view key) {
  const std::optional<std::string_view> value = fact_text(facts, key);
  if (!value) return std::nullopt;
  return std::pair<std::string, std::string>{std::string(key), std::string(*value)};
}

bool text_names_driver_line(std::string_view text, std::string_view driver_line) {
  const std::string_view surname = last_white_space_word(driver_line);
  // An empty phrase is found at the start of any text, so without this test a blank line would
  // name a driver everywhere.
  if (surname.empty()) return false;
  return text.find(driver_line) != std::string_view::npos ||
         text.find(surname) != std::string_view::npos;
}

std::string guard_spoken_form(bool portuguese, std::string_view text, const Facts& facts) {
  // Filling comes before fixing because fixes such as " 1 laps" to " 1 lap" can only match once
  // the number stands in the text.
  const std::optional<std::string> filled = fill_placeholders_from_facts(text, facts);
  if (!filled) return std::string(text);
  return fix_line_wording(*filled, phrase_book_for(portuguese));
}

}  // namespace wendivalo::engine

/*
 * Tests a text against facts and phrase lists by substring, by whole letter run or by its ending.
 * The fact tests stop at the first line that matches and lower only the fact's side, so the caller
 * passes text already lower-cased. The phrase searches compare bytes as given.
 */
#include "engine/guard/text/guard_words.h"

#include <array>
#include <string>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/guard/text/fact_rows.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

bool holds_long_place(std::string_view lower_text, std::string_view place) {
  // The match may begin or end inside a longer word, so places under 4 characters are refused.
  if (text_char_count(place) < 4) return false;
  return lower_text.find(base::to_lower(place)) != std::string_view::npos;
}

bool has_letter_run(std::string_view text, std::string_view word) {
  std::size_t start = text.size();  // no run open
  for (std::size_t pos = 0; pos <= text.size();) {
    // One step past the end reads a made-up space, which closes a run reaching the end: in "passed
    // souza" the run opened at 7 is compared at position 12.
    const base::Utf8Char c =
        pos < text.size() ? base::utf8_char_at(text, pos) : base::Utf8Char{U' ', 1, true};
    const bool letter = base::is_alphabetic(c.code_point);
    if (letter && start == text.size()) start = pos;
    if (!letter && start != text.size()) {
      if (text.substr(start, pos - start) == word) return true;
      start = text.size();
    }
    pos += c.length;
  }
  return false;
}

}  // namespace

bool guard_any_long_word_matches(std::string_view lower_text, const Facts& facts) {
  const auto holds = [&](std::string_view place) { return holds_long_place(lower_text, place); };
  if (any_fact_line(facts, "corners", holds) || any_fact_line(facts, "passing_spots", holds))
    return true;
  const std::optional<std::string_view> next_spot = fact_text(facts, "next_spot");
  return next_spot && holds(*next_spot);
}

bool guard_words_any_match(std::string_view lower_text, const Facts& facts) {
  const auto names = [&](std::string_view car) { return word_matches_word_list(lower_text, car); };
  if (any_fact_line(facts, "let_by", names)) return true;
  // The names ahead and behind count only while their number passes the test against 5.0; "let_by"
  // has no such condition.
  if (fact_number_below(facts, "space_ahead_s", 5.0) && any_fact_line(facts, "space_ahead", names))
    return true;
  return fact_number_below(facts, "space_behind_s", 5.0) &&
         any_fact_line(facts, "space_behind", names);
}

bool word_matches_word_list(std::string_view reference, std::string_view text) {
  std::string_view word = last_white_space_word(text);
  if (word.empty()) word = text;
  // The lowered view may point into either buffer, so both must live until the search is done.
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(word, lower_buffer, lower_spill);
  if (text_char_count(lower) < 3) return false;
  return has_letter_run(reference, lower);
}

std::optional<PhraseAt> text_has_phrase_of_two_lists(std::string_view text,
                                                     std::span<const std::string_view> first,
                                                     std::span<const std::string_view> second) {
  // The index runs on across both lists, and list order decides, not position in the text: with
  // {"b"} and {"a"}, "a b" gives "b" at 2 with index 0.
  std::size_t index = 0;
  for (std::span<const std::string_view> list : {first, second}) {
    for (std::string_view phrase : list) {
      const std::size_t at = text.find(phrase);
      if (at != std::string_view::npos) return PhraseAt{phrase, at, index};
      ++index;
    }
  }
  return std::nullopt;
}

std::size_t text_first_phrase_position(std::string_view text, std::size_t start,
                                       std::span<const std::string_view> first,
                                       std::span<const std::string_view> second) {
  // Here start is an upper limit and not where the search begins: with start 10, a phrase at 4
  // gives 4, and one at 12 leaves 10.
  std::size_t smallest = start;
  for (std::span<const std::string_view> list : {first, second}) {
    for (std::string_view phrase : list) {
      const std::size_t at = text.find(phrase);
      if (at < smallest) smallest = at;  // npos is never smaller
    }
  }
  return smallest;
}

std::optional<std::string_view> facts_present_keys_next(std::span<const std::string_view> first,
                                                        std::span<const std::string_view> second,
                                                        const Facts& facts, std::size_t& next) {
  while (next < first.size() + second.size()) {
    const std::string_view key = next < first.size() ? first[next] : second[next - first.size()];
    // The caller's counter spans both lists and moves on before the fact is read, so the next call
    // resumes after the key just answered.
    ++next;
    if (const std::optional<std::string_view> value = fact_text(facts, key)) return value;
  }
  return std::nullopt;
}

bool text_ends_with_word(std::string_view text, std::size_t word_count, std::string_view phrase) {
  // The count comes from the caller and may exceed the phrase's own by one: a two-word phrase
  // passes with 3 but not with 4.
  return text.ends_with(phrase) && word_count <= white_space_word_count(phrase) + 1;
}

}  // namespace wendivalo::engine

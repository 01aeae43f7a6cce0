/*
 * Splits a text into trimmed lower-case words and compares them with a table of number words and a
 * table of unit stems. Both public tests share text_lower_words, so they agree on what a word is.
 */
#include "engine/words/number_words.h"

#include <cstddef>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

// Compared as beginnings, so "lap" covers "laps" but also "lapped".
constexpr std::array<std::string_view, 14> kUnitStems = {
    "lap",   "second", "minute", "point",   "km",   "mph",  "metre",
    "meter", "car",    "hour",   "percent", "stop", "time", "tyre"};

bool is_number_word(std::string_view word) {
  for (std::string_view w : kNumberWords)
    if (w == word) return true;
  return false;
}

bool begins_with_unit_stem(std::string_view word) {
  for (std::string_view stem : kUnitStems)
    if (word.starts_with(stem)) return true;
  return false;
}

}  // namespace

std::vector<std::string> text_lower_words(std::string_view text) {
  std::vector<std::string> words;
  // Pieces that trim to nothing keep their position, so in "two - laps" the number word is not
  // directly followed by its unit and does not count.
  for (std::string_view piece : base::split_white_space(text))
    words.push_back(base::to_lower(trim_to_alphanumeric(piece)));
  return words;
}

bool text_mentions_number(std::string_view text) {
  for (char c : text)
    if (c >= '0' && c <= '9') return true;
  const std::vector<std::string> words = text_lower_words(text);
  // Written as i + 1 < size() because size() - 1 would wrap round for an empty list.
  for (std::size_t i = 0; i + 1 < words.size(); ++i)
    if (is_number_word(words[i]) && begins_with_unit_stem(words[i + 1])) return true;
  return false;
}

bool text_is_number_word(std::string_view text) {
  for (const std::string& word : text_lower_words(text))
    if (word != "one" && is_number_word(word)) return true;
  return false;
}

}  // namespace wendivalo::engine

#include "engine/guard/claims/claim_words.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/guard/claims/claim_phrase_tables.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_trims.h"
#include "engine/words/words_conventions.h"

namespace wendivalo::engine {

std::vector<std::string_view> claims_text_words(std::string_view text) {
  std::vector<std::string_view> words;
  // About one word in five bytes: one allocation for nearly every line.
  words.reserve(text.size() / 4 + 2);
  std::size_t start = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const base::Utf8Char c = base::utf8_char_at(text, pos);
    if (!base::is_alphanumeric(c.code_point)) {
      words.push_back(text.substr(start, pos - start));
      start = pos + c.length;
    }
    pos += c.length;
  }
  words.push_back(text.substr(start));
  return words;
}

bool claims_names_listed(std::string_view lower, std::span<const std::string_view> entries) {
  // Words are parts of the text: an entry the text lacks is no word of it
  // either, so the text is split only once an entry occurs in it.
  std::optional<std::vector<std::string_view>> words;
  return std::any_of(entries.begin(), entries.end(), [&](std::string_view entry) {
    std::size_t at = lower.find(entry);
    if (at == std::string_view::npos) return false;
    if (!words) words = claims_text_words(lower);
    if (std::find(words->begin(), words->end(), entry) != words->end()) return true;
    for (; at != std::string_view::npos; at = lower.find(entry, at + 1))
      if (lower.substr(at + entry.size()).starts_with(' ')) return true;
    return false;
  });
}

std::vector<std::string> claims_text_words_owned(std::string_view text) {
  const std::vector<std::string_view> views = claims_text_words(text);
  return {views.begin(), views.end()};
}

bool text_has_listed_word(std::string_view text, std::span<const std::string_view> words) {
  // A listed word among the text's words is in the text: most texts hold
  // none, and are not split.
  if (!text_contains_any(text, words)) return false;
  for (std::string_view word : text_words(text)) {
    if (std::find(words.begin(), words.end(), word) != words.end()) return true;
  }
  return false;
}

bool claim_text_mentions_subject(std::string_view text, std::string_view subject, bool portuguese) {
  const ClaimPhraseTables& words = claim_phrase_tables(portuguese);
  std::span<const std::string_view> list = words.strategy_words;
  if (subject == "fuel") {
    list = words.fuel_topic_words;
  } else if (subject == "flat") {
    list = words.flat_words;
  } else if (subject == "penalty") {
    list = words.penalty_words;
  } else if (subject == "weather") {
    list = words.weather_words;
  } else if (subject == "damage") {
    list = words.damage_words;
  }
  return find_phrase_at_word_bounds(lowercase_same_length(text), list).has_value();
}

std::string text_capitalize_first(std::string_view text) { return words_capitalize(text); }

bool claims_surname_in_text(std::string_view text, std::string_view surname) {
  if (text_char_count(surname) < 3) return false;
  const std::vector<std::string_view> runs = split_runs(text, base::is_alphabetic);
  return std::find(runs.begin(), runs.end(), surname) != runs.end();
}

}  // namespace wendivalo::engine

#include "engine/guard/claims/claim_words.h"

#include <algorithm>
#include <string>

#include "engine/guard/claims/claim_phrase_tables.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {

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

}  // namespace wendivalo::engine

// Word tests the claim checks share: whether a text holds one of a list's
// words exactly, and whether it names a box reason's subject.
//
//   text_has_listed_word("front-left damage", {"front-left"})     -> true
//   text_has_listed_word("Front-left", {"front-left"})            -> false (case counts)
//   claim_text_mentions_subject("Rain is coming", "weather", false) -> true
#pragma once

#include <span>
#include <string_view>

namespace wendivalo::engine {

// A word is a run of Unicode letters, digits, "-" and "'"; true when one of
// them equals an entry of the list byte for byte.
bool text_has_listed_word(std::string_view text, std::span<const std::string_view> words);

// The subject picks its word list, compared exactly: "fuel", "flat",
// "penalty", "weather" and "damage" their own, any other the strategy words.
// True when a phrase of that list is in the text at word bounds.
bool claim_text_mentions_subject(std::string_view text, std::string_view subject, bool portuguese);

}  // namespace wendivalo::engine

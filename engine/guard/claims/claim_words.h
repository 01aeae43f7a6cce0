// Word tests the claim checks share: the word splitter, whether a text holds
// one of a list's words exactly, whether it names a box reason's subject, and
// two small word helpers.
//
//   claims_text_words("box, box")                                  -> {"box", "", "box"}
//   text_has_listed_word("front-left damage", {"front-left"})     -> true
//   text_has_listed_word("Front-left", {"front-left"})            -> false (case counts)
//   claim_text_mentions_subject("Rain is coming", "weather", false) -> true
//   text_capitalize_first("ßtraße")                                -> "SStraße"
//   claims_surname_in_text("Jonas's pace", "Jonas")                -> true
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::engine {

// The pieces between characters that are not Unicode letters or digits, as
// views into the text. Two separators in a row leave an empty piece, which
// stays in the list. Callers pass lower-cased text.
std::vector<std::string_view> claims_text_words(std::string_view text);

// The same split, as owned texts, for callers that keep the words.
std::vector<std::string> claims_text_words_owned(std::string_view text);

// Whether an entry is one of the words of the lower-cased text, or stands in
// it followed by one space (how a two-word name such as "traction control"
// is found).
bool claims_names_listed(std::string_view lower, std::span<const std::string_view> entries);

// A word is a run of Unicode letters, digits, "-" and "'"; true when one of
// them equals an entry of the list byte for byte.
bool text_has_listed_word(std::string_view text, std::span<const std::string_view> words);

// The subject picks its word list, compared exactly: "fuel", "flat",
// "penalty", "weather" and "damage" their own, any other the strategy words.
// True when a phrase of that list is in the text at word bounds.
bool claim_text_mentions_subject(std::string_view text, std::string_view subject, bool portuguese);

// The text with its first character upper-cased (possibly to several).
std::string text_capitalize_first(std::string_view text);

// Whether a surname of three characters or more is one of the text's runs of
// letters, exactly as written; digits and apostrophes separate the runs.
bool claims_surname_in_text(std::string_view text, std::string_view surname);

}  // namespace wendivalo::engine

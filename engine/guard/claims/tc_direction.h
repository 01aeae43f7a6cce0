// The word splitter many claim checks share, a test for TC being named, and
// the check that holds TC advice to the wheelspin finding (`tc_way`).
//
//   claims_text_words("box, box")  -> {"box", "", "box"}
//   claims_mentions_tc("tc one up") -> true
//   claims_tc_direction_check("TC 7 tá bom", "", {{"tc_way", "up"}}, true)
//     -> "TC um clique acima: corta a patinada."
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/records/facts.h"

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

// "tc" is a word of the lower-cased text, or the text names traction control.
bool claims_mentions_tc(std::string_view text);

// The sentence the engineer says instead when a TC sentence goes against the
// `tc_way` finding ("up" or "top"); nothing when it passes. `context` may
// show what the sentence is about (the driver's question), or be empty.
std::optional<std::string> claims_tc_direction_check(std::string_view sentence,
                                                     std::string_view context, const Facts& facts,
                                                     bool portuguese);

}  // namespace wendivalo::engine

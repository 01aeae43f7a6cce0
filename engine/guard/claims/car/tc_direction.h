// A test for TC being named, and the check that holds TC advice to the
// wheelspin finding (`tc_way`).
//
//   claims_mentions_tc("tc one up") -> true
//   claims_tc_direction_check("TC 7 tá bom", "", {{"tc_way", "up"}}, true)
//     -> "TC um clique acima: corta a patinada."
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/records/facts.h"

namespace wendivalo::engine {

// "tc" is a word of the lower-cased text, or the text names traction control.
bool claims_mentions_tc(std::string_view text);

// The sentence the engineer says instead when a TC sentence goes against the
// `tc_way` finding ("up" or "top"); nothing when it passes. `context` may
// show what the sentence is about (the driver's question), or be empty.
std::optional<std::string> claims_tc_direction_check(std::string_view sentence,
                                                     std::string_view context, const Facts& facts,
                                                     bool portuguese);

}  // namespace wendivalo::engine

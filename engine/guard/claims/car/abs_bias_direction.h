// ABS and brake-bias advice whose direction nothing backs. Whether a higher
// ABS number means more ABS is not known unless the car's knowledge says so
// (`kb_abs_more`), and a bias dial's numbers may run either way, so bias
// advice stands only when it names the axle ("forward", "pra frente").
//
//   claims_abs_direction_check("ABS one click up", "", {{"slip_kind", "lock"}}, false)
//     -> AbsDirectionCut{"Lighter on the first hit of the brake, then build it."}
//   claims_brake_bias_direction("Bias up one click")      -> true
//   claims_brake_bias_direction("Bias one click forward") -> false
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/records/facts.h"

namespace wendivalo::engine {

// "abs" is a word of the lower-cased text ("absolutely" is not).
bool claims_mentions_abs(std::string_view text);

// An ABS sentence that gives a direction goes; what the brake data advises
// instead, when the facts give it, is said in its place.
struct AbsDirectionCut {
  std::optional<std::string> replacement;  // in the line's language
  bool operator==(const AbsDirectionCut&) const = default;
};

// Nothing when the sentence passes. `context` may show what the sentence is
// about (the driver's question), or be empty. Reads `s4.abs_no_way`.
std::optional<AbsDirectionCut> claims_abs_direction_check(std::string_view sentence,
                                                          std::string_view context,
                                                          const Facts& facts, bool portuguese);
// The same for a sentence already lower-cased (base::to_lower).
std::optional<AbsDirectionCut> claims_lower_abs_direction_check(std::string_view lower,
                                                                std::string_view context,
                                                                const Facts& facts,
                                                                bool portuguese);

// The sentence names the brake bias and gives its way as a number's way (up,
// down, a click more) without naming an axle. Reads `sk.brake_bias`.
bool claims_brake_bias_direction(std::string_view sentence);
bool claims_lower_brake_bias_direction(std::string_view lower);  // lower-cased already

}  // namespace wendivalo::engine

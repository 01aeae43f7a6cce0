// Whether a fact's value can be true: temperatures, pressures, fuel, wetness
// and places outside what a car or a track can show are dropped before the
// facts are used, so a broken reading never reaches the radio.
//
//   fact_value_plausible("air_c", "71")       -> false  (-30 to 60)
//   fact_value_plausible("air_c", "warm")     -> true   (not a number: kept)
//   fact_value_plausible("gap_ahead", "-999") -> true   (no range)
#pragma once

#include <string_view>

namespace wendivalo::engine {

// False when the key has a range and the value reads as a number outside it
// or as a number that is not finite; true otherwise.
bool fact_value_plausible(std::string_view key, std::string_view value);

}  // namespace wendivalo::engine

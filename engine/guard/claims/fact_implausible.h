// Whether a fact's value cannot be true: temperatures, pressures, fuel,
// wetness and places outside what a car or a track can show are dropped
// before the facts are used, so a broken reading never reaches the radio.
//
//   fact_value_implausible("air_c", "71")       -> true   (-30 to 60)
//   fact_value_implausible("air_c", " 60 ")     -> false
//   fact_value_implausible("fuel_l", "12,5")    -> false  (not a number: kept)
//   fact_value_implausible("gap_ahead", "-999") -> false  (no range)
#pragma once

#include <string_view>

namespace wendivalo::engine {

// True when the key has a range and the value, trimmed of white space, reads
// as a number outside it (bounds inclusive) or as one that is not finite.
bool fact_value_implausible(std::string_view key, std::string_view value);

}  // namespace wendivalo::engine

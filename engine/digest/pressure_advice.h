// The words of a tyre-pressure correction for the next run. The result is
// itself a line template: the change key stays a {placeholder}, filled from
// the facts when the line is used.
//
//   car_pressure_advice_words(facts, "psi_front_change", "psi_front_way", "fronts")
//     -> "fronts about {psi_front_change} psi over the middle, take that out cold"
//        when the fact psi_front_way reads "down"
#pragma once

#include <string>
#include <string_view>

#include "engine/records/facts.h"

namespace wendivalo::engine {

// No way fact: "<axle> in it". A way of exactly "down": over the middle, take
// it out; any other way: under the middle, add it.
std::string car_pressure_advice_words(const Facts& facts, std::string_view change_key,
                                      std::string_view way_key, std::string_view axle_words);

}  // namespace wendivalo::engine

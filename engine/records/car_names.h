// The driver-facing name of a car or driver without its number tag, and the
// car number out of the entry name.
//
//   name_before_tag("Driver One #33")  -> "Driver One"
//   name_before_tag("Team Car 2024")   -> "Team Car"   (a four-digit year tag)
//   car_number_from_name(car)          -> "#7" for the vehicle "GT3 #7A"
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "snapshot/car_snapshot.h"

namespace wendivalo::engine {

// The text before its first "#", trimmed of white space, without a last
// " dddd" (a blank and exactly four ASCII digits) at the end. None when
// nothing is left.
std::optional<std::string> name_before_tag(std::string_view text);

// "#" and the ASCII digits right after the first "#" of the car's `vehicle`;
// none without a "#" or without a digit after it.
std::optional<std::string> car_number_from_name(const snapshot::CarSnapshot& car);
// The same number as a view into the car's `vehicle`; empty when it has none.
std::string_view car_number_in_name(const snapshot::CarSnapshot& car);

}  // namespace wendivalo::engine

// One written form for the numbers of a radio line, so that comparisons and
// later checks see "1,4" and "1.4", or "1:23.45" and "1:23.5", as the same.
//
//   normalize_number_text("Gap 1,4 e caindo")   -> "Gap 1.4 e caindo"
//   round_lap_times_to_tenths("best 1:59.96")    -> "best 2:00.0"
//   round_lap_times_to_tenths("111:23.45")       -> "111:23.45"  (not a lap time)
#pragma once

#include <string>
#include <string_view>

namespace wendivalo::engine {

// A "," with an ASCII digit on both sides becomes "."; then lap times are
// rounded as below.
std::string normalize_number_text(std::string_view text);

// Every lap time (one or two minute digits not preceded by a digit, ":", two
// second digits, "." and two or more decimals) rounded to tenths, halves away
// from zero, and written "m:ss.t". Times with fewer decimals stay as written.
std::string round_lap_times_to_tenths(std::string_view text);

}  // namespace wendivalo::engine

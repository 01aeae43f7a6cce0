// Whether the car ahead can be caught before the flag. A lap's pace
// difference is taken as normally spread with a standard deviation of 0.3 s,
// growing with the square root of the laps; closing to half a second counts
// as caught.
//
//   reach_verdict(5, 0.5, 20, 0)  -> {"reachable", 1.0, 0.5, 20}
//   reach_verdict(0.4, 0, 10, 0)  -> {"none", 0.5, 0, 10}
#pragma once

#include <optional>
#include <string>

namespace wendivalo::engine {

struct ReachVerdict {
  std::string verdict;      // "reachable", "none" or "out_of_reach"
  double chance = 0;        // 0 to 1, two decimals
  double gain_per_lap = 0;  // seconds a lap, two decimals
  double laps_left = 0;     // as given

  bool operator==(const ReachVerdict&) const = default;
};

// Nothing unless the gap is finite and not negative and laps are left. The
// gain is positive when closing; a NaN or negative margin counts as 0.
std::optional<ReachVerdict> reach_verdict(double gap_s, double gain_per_lap, double laps_left,
                                          double extra_margin_s);

// The error function by Abramowitz and Stegun's rational approximation 7.1.26
// (absolute error below 1.5e-7), so the chances are the same on every platform.
double erf_approx(double x);

}  // namespace wendivalo::engine

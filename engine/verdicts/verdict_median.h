// The median the verdicts and their trackers use: values that are not finite
// are dropped first, and an even count gives the mean of the two middles.
//
//   verdict_median({2.9, NAN, 3.0, 2.8}) -> 2.9
//   verdict_median({1, 2})               -> 1.5
//   verdict_median({INFINITY})           -> nothing
#pragma once

#include <optional>
#include <vector>

namespace wendivalo::engine {

std::optional<double> verdict_median(std::vector<double> values);

// The same median worked out in the caller's buffer, which it reorders and
// shrinks; for the per-snapshot trackers, which reuse one buffer.
std::optional<double> verdict_median_in_place(std::vector<double>& values);

}  // namespace wendivalo::engine

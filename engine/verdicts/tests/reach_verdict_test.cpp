/*
 * Pins the catch-up verdict to worked rows and the erf approximation to std::erf. Each row feeds
 * four numbers to reach_verdict and compares the whole optional result, so a row without a verdict
 * must come back empty. The second test sweeps the approximation for error and symmetry, then
 * checks both infinities.
 */
#include "engine/verdicts/reach_verdict.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/verdicts/tests/verdict_test_values.h"

namespace wendivalo::engine {
namespace {

TEST(reach_verdict, weighs_the_gain_against_the_gap_over_the_laps_left) {
  struct Row {
    std::string_view what;
    double gap, gain, laps, margin;
    std::optional<ReachVerdict> want;
  };
  // In the margin row 0.5 + 0.6 - 0.5 leaves 0.6 s to close and 0.15 × 4 gains 0.6 s, so z = 0.
  // The rounding row needs the unrounded gain: 0.3125 / (0.3 × √2.5) ≈ 0.659 gives 0.74, where
  // 0.13 would give 0.75.
  const Row rows[] = {
      // Within half a second there is nothing to close: z = 0.
      {"nothing to close", 0.4, 0, 10, 0, ReachVerdict{"none", 0.5, 0, 10}},
      // z = (10 - 4.5) / (0.3 × √20) ≈ 4.1.
      {"catching", 5, 0.5, 20, 0, ReachVerdict{"reachable", 1.0, 0.5, 20}},
      // z = (0.6 - 0) / (0.3 × 2) = 1: Φ(1) = 0.8413.
      {"one sigma ahead", 0.5, 0.15, 4, 0, ReachVerdict{"reachable", 0.84, 0.15, 4}},
      // z = -1: Φ(-1) = 0.1587.
      {"one sigma short", 1.1, 0, 4, 0, ReachVerdict{"none", 0.16, 0, 4}},
      // z = -1.3: Φ = 0.0968.
      {"out of reach", 1.28, 0, 4, 0, ReachVerdict{"out_of_reach", 0.1, 0, 4}},
      {"margin adds to the gap", 0.5, 0.15, 4, 0.6, ReachVerdict{"none", 0.5, 0.15, 4}},
      {"a NaN margin counts as 0", 0.5, 0.15, 4, kNan, ReachVerdict{"reachable", 0.84, 0.15, 4}},
      {"a negative margin counts as 0", 0.5, 0.15, 4, -3, ReachVerdict{"reachable", 0.84, 0.15, 4}},
      {"negative zero gap", -0.0, 0, 10, 0, ReachVerdict{"none", 0.5, 0, 10}},
      {"gain rounded half away", 0.4, 0.125, 2.5, 0, ReachVerdict{"none", 0.74, 0.13, 2.5}},
      {"fraction of a lap left", 0.4, 0, 0.25, 0, ReachVerdict{"none", 0.5, 0, 0.25}},
      {"no laps left", 0.4, 0, 0, 0, std::nullopt},
      {"NaN laps", 0.4, 0, kNan, 0, std::nullopt},
      {"NaN gap", kNan, 0, 10, 0, std::nullopt},
      {"negative gap", -0.1, 0, 10, 0, std::nullopt},
      {"infinite gap", kInf, 0, 10, 0, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(reach_verdict(row.gap, row.gain, row.laps, row.margin), row.want);
  }
}

TEST(erf_approx, stays_within_the_approximations_error_and_is_odd) {
  // 0.125 is an exact binary fraction, so the sweep lands on 0 and on 4 without drift.
  for (double x = -4; x <= 4; x += 0.125) {
    SCOPED_TRACE(x);
    EXPECT_NEAR(erf_approx(x), std::erf(x), 1.5e-7);
    if (x != 0) {  // at 0 it is 1e-9 either way
      EXPECT_EQ(erf_approx(-x), -erf_approx(x));
    }
  }
  // Exact equality also rules out NaN, which compares equal to nothing.
  EXPECT_EQ(erf_approx(kInf), 1.0);
  EXPECT_EQ(erf_approx(-kInf), -1.0);
}

}  // namespace
}  // namespace wendivalo::engine

/*
 * Compares lap_wrap with a plain fmod version over every pairing of ordinary, signed-zero, tiny,
 * infinite and NaN inputs.
 */
#include "engine/verdicts/lap_wrap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace wendivalo::engine {
namespace {

// The wrap as it reads with fmod alone, for distances within a lap too.
double wrap_by_fmod(double x, double lap_m) {
  const double r = std::fmod(x, lap_m);
  // Written as a negation so that NaN goes straight back, and so does -0.0 with its sign.
  if (!(r < 0)) return r;
  // Adding the lap to -1e-17 rounds to 7004 itself, which is outside the lap, so the answer
  // becomes 0.
  const double up = r + std::fabs(lap_m);
  return up < std::fabs(lap_m) ? up : 0.0;
}

TEST(lap_wrap, gives_what_fmod_gives_inside_and_outside_the_lap) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  const double tiny = std::numeric_limits<double>::denorm_min();
  const double laps[] = {7004.0, -7004.0, 1e-300, kInf, kNan, 0.0};
  const double xs[] = {0.0,     -0.0,   1.5,     -1.5, 7003.999, 7004.0,
                       -7004.0, 7004.5, -7004.5, 1e9,  -1e9,     tiny,
                       -tiny,   kInf,   -kInf,   kNan, -1e-17,   std::nextafter(7004.0, 0.0)};
  for (const double lap : laps) {
    for (const double x : xs) {
      const double want = wrap_by_fmod(x, lap);
      const double got = lap_wrap(x, lap);
      if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << x << " over " << lap;
      } else {
        EXPECT_EQ(got, want) << x << " over " << lap;
        // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign needs its own check.
        EXPECT_EQ(std::signbit(got), std::signbit(want)) << x << " over " << lap;
      }
    }
  }
}

}  // namespace
}  // namespace wendivalo::engine

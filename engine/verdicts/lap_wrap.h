// Lap distances wrap at the lap length: a distance ahead or behind is taken
// modulo the lap into [0, |lap|).
#pragma once

#include <cmath>

namespace wendivalo::engine {

// x modulo the lap, brought into [0, |lap_m|); fmod keeps the sign of x.
inline double lap_wrap(double x, double lap_m) {
  // Most distances already lie within one lap, where fmod gives x itself:
  // the call is left for the others.
  const double r = std::fabs(x) < std::fabs(lap_m) ? x : std::fmod(x, lap_m);
  if (!(r < 0)) return r;
  // A tiny negative plus the lap rounds up to the lap itself.
  const double up = r + std::fabs(lap_m);
  return up < std::fabs(lap_m) ? up : 0.0;
}

}  // namespace wendivalo::engine

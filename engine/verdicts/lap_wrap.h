// Lap distances wrap at the lap length: a distance ahead or behind is taken
// modulo the lap into [0, |lap|).
#pragma once

#include <cmath>

namespace wendivalo::engine {

// x modulo the lap, brought into [0, |lap_m|); fmod keeps the sign of x.
inline double lap_wrap(double x, double lap_m) {
  const double r = std::fmod(x, lap_m);
  return r < 0 ? r + std::fabs(lap_m) : r;
}

}  // namespace wendivalo::engine

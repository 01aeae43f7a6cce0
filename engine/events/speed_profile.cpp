/*
 * Reads the learned speed counts: one function finds a segment's median speed, the other maps a
 * lap distance to the segment index which that lookup takes.
 */
#include "engine/events/speed_profile.h"

#include <algorithm>
#include <cmath>

#include "engine/verdicts/lap_wrap.h"

namespace wendivalo::engine {

std::optional<double> speed_profile_median(const SpeedProfile& profile, std::size_t segment) {
  if (segment >= profile.segments.size()) return std::nullopt;
  const auto& bins = profile.segments[segment];
  std::uint64_t total = 0;
  for (std::uint32_t count : bins) total += count;
  if (total < 20) return std::nullopt;
  std::uint64_t running = 0;
  for (std::size_t k = 0; k < kSpeedProfileBins; ++k) {
    running += bins[k];
    // Doubling avoids halving an odd total: of 21 samples, 10 are not enough and 11 are. Reaching
    // that in bin 8 gives 85 km/h.
    if (2 * running >= total) return 10.0 * static_cast<double>(k) + 5.0;
  }
  return std::nullopt;  // not reached: the last bin completes the count
}

std::optional<std::size_t> speed_profile_segment(double lap_distance_m, double lap_length_m) {
  // Written as a negation so that a NaN length is refused too.
  if (!(lap_length_m > 0) || !std::isfinite(lap_length_m) || !std::isfinite(lap_distance_m))
    return std::nullopt;
  const double d = lap_wrap(lap_distance_m, lap_length_m);
  const double segment = std::floor(static_cast<double>(kSpeedProfileSegments) * d / lap_length_m);
  // Keeps rounding at the lap's end from giving index 200.
  return std::min(static_cast<std::size_t>(std::max(segment, 0.0)), kSpeedProfileSegments - 1);
}

}  // namespace wendivalo::engine

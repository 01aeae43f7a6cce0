#include "engine/events/speed_profile.h"

namespace wendivalo::engine {

std::optional<double> speed_profile_median(const SpeedProfile& profile, std::size_t segment) {
  if (segment >= kSpeedProfileSegments) return std::nullopt;
  const auto& bins = profile.segments[segment];
  std::uint64_t total = 0;
  for (std::uint32_t count : bins) total += count;
  if (total < 20) return std::nullopt;
  std::uint64_t running = 0;
  for (std::size_t k = 0; k < kSpeedProfileBins; ++k) {
    running += bins[k];
    if (2 * running >= total) return 10.0 * static_cast<double>(k) + 5.0;
  }
  return std::nullopt;  // not reached: the last bin completes the count
}

}  // namespace wendivalo::engine

// The field's learned speeds per lap segment: 200 segments of the lap, each
// counting car speeds in 40 bins of 10 km/h (the last bin holds 390 km/h and
// up). The median of a segment says what "slow" means at that spot.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wendivalo::engine {

inline constexpr std::size_t kSpeedProfileSegments = 200;
inline constexpr std::size_t kSpeedProfileBins = 40;

// The counts live on the heap: the detector is rebuilt (and so moved) at
// every new session, and a move then costs no copy of them.
struct SpeedProfile {
  std::vector<std::array<std::uint32_t, kSpeedProfileBins>> segments =
      std::vector<std::array<std::uint32_t, kSpeedProfileBins>>(kSpeedProfileSegments);
  std::optional<std::string> track;  // the track it was learned on
  std::optional<double> lap_length_m;

  bool operator==(const SpeedProfile&) const = default;
};

// The centre of the first bin whose running count reaches half the segment's
// samples (5, 15, ... 395 km/h); nothing for a segment outside the profile or
// with fewer than 20 samples.
std::optional<double> speed_profile_median(const SpeedProfile& profile, std::size_t segment);

// The segment under a lap distance, taken round the lap; none without a
// usable lap length or distance.
std::optional<std::size_t> speed_profile_segment(double lap_distance_m, double lap_length_m);

}  // namespace wendivalo::engine

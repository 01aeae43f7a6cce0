/*
 * Turns the before and after values stored around a hit into something that can be graded.
 * digest_hit_picture gathers the dents, the wheels' state and the damage rise, and the two hit_
 * checks judge what it gathered without reading the digest themselves. The values from before the
 * hit must already be in the digest, because the picture only compares them with the present ones.
 */
#include "engine/digest/hit_damage.h"

#include <algorithm>
#include <cstddef>

#include "base/numbers.h"
#include "engine/digest/digest_state.h"

namespace wendivalo::engine {
namespace {

constexpr double kDamageGrowth = 0.10;  // ten percentage points of the worst part

}  // namespace

std::vector<std::uint8_t> bytes_grown(std::span<const std::uint8_t> now,
                                      std::span<const std::uint8_t> then) {
  std::vector<std::uint8_t> grown;
  const std::size_t n = std::min(now.size(), then.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (now[i] > then[i]) grown.push_back(now[i]);
  }
  return grown;
}

DamagePicture digest_hit_picture(const DigestState& digest,
                                 const std::optional<snapshot::PlayerSnapshot>& player) {
  DamagePicture picture;
  picture.dents = bytes_grown(digest.damage_seen, digest.damage_before_hit);
  // Without telemetry only the dents are filled in; the damage rise stays unset even when both
  // levels are known.
  if (!player) return picture;
  const std::optional<double>& before = digest.condition_at_hit[0];
  const std::optional<double>& now = digest.car_condition.vehicle_damage;
  // Rounded to a millionth so that 0.25 -> 0.35 counts as the ten points it is.
  if (before && now) picture.damage_rise = base::round_half_away(*now - *before, 6);
  for (const snapshot::WheelSnapshot& wheel : player->wheels) {
    picture.detached |= wheel.detached;
    picture.flat |= wheel.flat;
  }
  return picture;
}

ImpactBurst digest_hit_burst(const DigestState& digest) {
  const ImpactBurstMark& burst = digest.impact_burst_at_hit;
  return ImpactBurst{burst.peak, burst.sum, true};
}

// The list holds the new levels, not the increases: one panel going from 1 to 2 is heavy, {1, 1,
// 1} is heavy, {1, 1} is not.
bool hit_heavy_by_dents(std::span<const std::uint8_t> grown) {
  return grown.size() >= 3 ||
         std::any_of(grown.begin(), grown.end(), [](std::uint8_t level) { return level >= 2; });
}

bool hit_broke_car(const DamagePicture& picture) {
  // An unknown rise counts as no growth, which leaves the decision to the wheels.
  const bool grew = picture.damage_rise && *picture.damage_rise >= kDamageGrowth;
  return grew || picture.detached || picture.flat;
}

}  // namespace wendivalo::engine

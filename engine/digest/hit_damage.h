// What the car shows of its last hit, read the same way wherever a hit is
// graded: the panels whose dents grew since just before the hit, a part off,
// a flat tyre and the rise of the game's damage level.
//
//   const DamagePicture picture = digest_hit_picture(digest, snapshot.player);
//   impact_severity(digest_hit_burst(digest), picture);
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/records/impact.h"
#include "snapshot/player_snapshot.h"

namespace wendivalo::engine {

struct DigestState;

// The values of `now` that exceed the value at the same place of `then`, in
// order; places beyond the shorter list are not compared.
std::vector<std::uint8_t> bytes_grown(std::span<const std::uint8_t> now,
                                      std::span<const std::uint8_t> then);

// The dents that grew since just before the hit, and, with the player's
// telemetry, the parts off, the flat tyres and the damage level's rise
// (when the level is known before and after the hit).
DamagePicture digest_hit_picture(const DigestState& digest,
                                 const std::optional<snapshot::PlayerSnapshot>& player);

// The forces of the burst that made the last hit.
ImpactBurst digest_hit_burst(const DigestState& digest);

// Dents alone make a hit heavy: a badly dented panel, or three dented ones.
bool hit_heavy_by_dents(std::span<const std::uint8_t> grown);

// The car broke in the hit: a part off, a flat tyre, or a damage rise of
// ten points or more.
bool hit_broke_car(const DamagePicture& picture);

}  // namespace wendivalo::engine

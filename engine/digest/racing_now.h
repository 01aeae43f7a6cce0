// Read-only queries on the digest about the player's moment: the kind of lap
// being driven, a qualifying push lap, whether coaching fits now, and the
// class places just lost. "Now" is the state's `last_tick_at`.
//
//   if (digest_racing_now(digest, snapshot)) offer_corner_tip();
//   digest_lap_kind_now(digest, snapshot)  -> "out", "cool" or "push"
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

struct DigestState;

// Class places lost lately against the place held for at least 10 s before;
// 0 when none, or when the player was worse than `class_place` in the last 30 s.
std::uint8_t digest_recent_places_lost(const DigestState& state, std::uint8_t class_place);

// The phase and the car's situation leave room for coaching.
bool digest_racing_now(const DigestState& state, const snapshot::GameSnapshot& snapshot);

// The player is on a push lap of a qualifying session, past its first 15 s
// unless it follows the out lap.
bool qualifying_push_lap_now(const DigestState& state, const snapshot::GameSnapshot& snapshot);

// "out", "cool" or "push"; none in a race or without a player car.
std::optional<std::string_view> digest_lap_kind_now(const DigestState& state,
                                                    const snapshot::GameSnapshot& snapshot);

}  // namespace wendivalo::engine

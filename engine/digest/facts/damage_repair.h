// The damage and repair facts: what the damage is, what it costs a lap and to
// the flag, what a stop with repairs costs, and the held repair verdict.
#pragma once

#include "engine/digest/digest_state.h"
#include "engine/records/facts_out.h"
#include "snapshot/car_snapshot.h"
#include "snapshot/player_snapshot.h"

namespace wendivalo::engine {

// `at_flag`: a lap or none to go, a timed race's clock run out, or the
// leader's flag. The digest's held-verdict cell is updated.
void digest_damage_repair(const DigestState& digest, const snapshot::CarSnapshot& car,
                          const snapshot::PlayerSnapshot& player, bool laps_left_known,
                          double laps_left, bool at_flag, const FactsOut& facts);

}  // namespace wendivalo::engine

// The digest's update for one snapshot: laps, stints, fuel, energy and tread
// use, penalties, incidents, hits and offs, traffic, car trails and gap
// samples, and the analysers of corners, slips, damage pace and reference
// laps. The engineer's step calls it once per snapshot; `t` is the engineer's
// running clock, in which every time of the digest is kept.
//
//   digest_tick(state.digest, t, snapshot);
#pragma once

#include "engine/digest/digest_state.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// Without a player car or player telemetry the state is left untouched.
void digest_tick(DigestState& state, double t, const snapshot::GameSnapshot& snapshot);

}  // namespace wendivalo::engine

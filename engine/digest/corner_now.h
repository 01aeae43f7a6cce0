// The corner-now step: keeps the tip for the corner just driven for up to
// 40 s and lets it out only on a straight with room to speak before the next
// braking point, with the driver off the brake, the wheel near straight and
// the pedals settled.
//
//   if (auto tip = digest_corner_now(digest, t, snap)) step_events.push_back(*tip);
//   auto candidates = digest_event_candidates(digest, step_events);
#pragma once

#include <optional>

#include "engine/events/race_event.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

struct DigestState;

// Run once per step after the tick, with the step's time `t`. Makes a tip
// when a corner pass has just finished, drops a held tip that is too old or
// no longer fits (switch off, no coaching now, the pit lane), and gives the
// held tip as a "corner_tip" event when the car is on a straight; the state
// then records the tip's corner and lap.
std::optional<RaceEvent> digest_corner_now(DigestState& state, double t,
                                           const snapshot::GameSnapshot& snapshot);

}  // namespace wendivalo::engine

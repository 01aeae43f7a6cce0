// A game session's opening call (its start line and the radio check) goes
// out once in a run of the program: an engineer started again mid-session
// (a collector restarted for a new setting) says it no more. The game
// session is its game, track, kind and number; its clock going back is a
// session begun anew, which gets its opening again.
//
//   for (const RaceEvent& gone : opening_once(*state.folder->status, snapshot, step.events)) ...
#pragma once

#include <vector>

#include "collector/status/live_status.h"
#include "engine/events/race_event.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector {

// Takes the opening events out of `events`, and returns them, when the live
// status holds this session's opening already; otherwise notes it there when
// `events` has one.
std::vector<engine::RaceEvent> opening_once(SharedLiveStatus& status,
                                            const snapshot::GameSnapshot& snapshot,
                                            std::vector<engine::RaceEvent>& events);

}  // namespace wendivalo::collector

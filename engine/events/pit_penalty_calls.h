// The pit lane, the limiter and penalties, and the disqualification said
// outside the racing phases.
#pragma once

#include <vector>

#include "engine/events/event_detector.h"
#include "engine/events/race_event.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

void pit_penalty_race_events(EventDetector& detector, double t,
                             const snapshot::GameSnapshot& snapshot,
                             std::vector<RaceEvent>& events);
void disqualified_calls(EventDetector& detector, double t, const snapshot::GameSnapshot& snapshot,
                        std::vector<RaceEvent>& events);

}  // namespace wendivalo::engine

// The player's laps: fuel and energy use, the last lap, the lap reports, the
// finish line, the race clock and the fuel-critical call.
#pragma once

#include <vector>

#include "engine/events/event_detector.h"
#include "engine/events/race_event.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

void lap_fuel_tracking(EventDetector& detector, double t, const snapshot::GameSnapshot& snapshot);
void lap_completion_calls(EventDetector& detector, double t, const snapshot::GameSnapshot& snapshot,
                          std::vector<RaceEvent>& events);
void time_left_fuel_calls(EventDetector& detector, double t, const snapshot::GameSnapshot& snapshot,
                          std::vector<RaceEvent>& events);

}  // namespace wendivalo::engine

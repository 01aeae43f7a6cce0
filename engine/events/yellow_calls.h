// Local yellows in the player's sector and the next, with the car that
// caused them, and the clear of the player's sector. Runs in the green with
// the player on track at 40 km/h or more; every call is urgent. Reads the
// traffic family's slow-car calls, so it runs after it.
#pragma once

#include <vector>

#include "engine/events/event_detector.h"
#include "engine/events/race_event.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

void local_yellow_calls(EventDetector& detector, double t, const snapshot::GameSnapshot& snapshot,
                        std::vector<RaceEvent>& events);

}  // namespace wendivalo::engine

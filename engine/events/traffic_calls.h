// The cars around: places won and lost, the place to give back, slow cars
// ahead, faster classes behind and the blue flag; also learns the field's
// speeds along the lap and watches the player's car for offs and spins.
#pragma once

#include <vector>

#include "engine/events/event_detector.h"
#include "engine/events/race_event.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

void place_change_calls(EventDetector& detector, double t, const snapshot::GameSnapshot& snapshot,
                        std::vector<RaceEvent>& events);
void traffic_calls(EventDetector& detector, double t, const snapshot::GameSnapshot& snapshot,
                   std::vector<RaceEvent>& events);
void blue_flag_calls(EventDetector& detector, double t, const snapshot::GameSnapshot& snapshot,
                     std::vector<RaceEvent>& events);

}  // namespace wendivalo::engine

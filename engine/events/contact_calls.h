// Hits and what they did, and the car's own condition: flags, faults, tyres
// and wheels.
#pragma once

#include <vector>

#include "engine/events/event_detector.h"
#include "engine/events/race_event.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

void contact_calls(EventDetector& detector, double t, const snapshot::GameSnapshot& snapshot,
                   std::vector<RaceEvent>& events);
void car_condition_calls(EventDetector& detector, double t, const snapshot::GameSnapshot& snapshot,
                         std::vector<RaceEvent>& events);

// Contact calls that name the other car, or are light touches, are spoken
// rather than played as a clip.
void contact_clip_rule(EventDetector& detector, std::vector<RaceEvent>& events);

}  // namespace wendivalo::engine

// Hits and what they did, and the car's own condition: flags, faults, tyres
// and wheels. Each hit is judged once it has settled (a second after the last
// one) and said at most once a level: a touch, damage, heavy damage, or a
// check on the driver when the car has stopped. The other car is named when
// the results stream, F1 25's collision events or a car within 8 m tells who
// it was.
#pragma once

#include <vector>

#include "engine/events/event_detector.h"
#include "engine/events/race_event.h"
#include "snapshot/car_snapshot.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

void contact_calls(EventDetector& detector, double t, const snapshot::GameSnapshot& snapshot,
                   std::vector<RaceEvent>& events);
void car_condition_calls(EventDetector& detector, double t, const snapshot::GameSnapshot& snapshot,
                         std::vector<RaceEvent>& events);

// Contact calls that name the other car, or are light touches, are spoken
// rather than played as a clip. Runs last in the step, over its whole list.
void contact_clip_rule(EventDetector& detector, std::vector<RaceEvent>& events);

// The car nearest to the player's, if it lies within 8 m (world position,
// all three axes); null without a player car.
const snapshot::CarSnapshot* nearest_car_within_8m(const snapshot::GameSnapshot& snapshot);

}  // namespace wendivalo::engine

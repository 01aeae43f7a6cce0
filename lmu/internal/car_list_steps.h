// The steps the decoder runs over the whole car list once every car is read.
#pragma once

#include <vector>

#include "snapshot/car_snapshot.h"
#include "snapshot/words.h"

namespace wendivalo::lmu::internal {

// A race at the green in which no car has completed a lap yet.
bool race_start(const std::vector<snapshot::CarSnapshot>& cars, snapshot::SessionKind kind,
                snapshot::SessionPhase phase);

// Clears qualifying places that say nothing, sorts the list (lmu_car_order),
// renumbers the places when a car is held at the start, and gives class
// places. At most kMaxVehicles cars. Returns whether the field mixes classes.
bool finish_car_list(std::vector<snapshot::CarSnapshot>& cars, bool race_start);

}  // namespace wendivalo::lmu::internal

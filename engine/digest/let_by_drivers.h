// The drivers of the traffic list the player should let by.
#pragma once

#include <string>
#include <vector>

#include "engine/digest/traffic_cars.h"

namespace wendivalo::engine {

// The driver of every car with `let_by` set, in order.
std::vector<std::string> facts_pairs_collect(std::vector<TrafficCar> cars);

}  // namespace wendivalo::engine

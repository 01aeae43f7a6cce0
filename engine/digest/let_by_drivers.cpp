/*
 * Copies no names: the list comes in by value, so each matching driver can be moved out.
 */
#include "engine/digest/let_by_drivers.h"

#include <utility>

namespace wendivalo::engine {

std::vector<std::string> facts_pairs_collect(std::vector<TrafficCar> cars) {
  std::vector<std::string> drivers;
  for (TrafficCar& car : cars)
    if (car.let_by) drivers.push_back(std::move(car.driver));
  return drivers;
}

}  // namespace wendivalo::engine

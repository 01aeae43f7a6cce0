#include "snapshot/car_order.h"

#include <algorithm>

namespace wendivalo::snapshot {

void car_place_sort(std::vector<CarSnapshot>& cars) {
  std::stable_sort(cars.begin(), cars.end(), car_place_order);
}

}  // namespace wendivalo::snapshot

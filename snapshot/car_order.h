// The order of every adapter's car list: by place, cars without a place (0)
// after every placed car, and cars of equal key in the order the adapter made
// them.
#pragma once

#include <vector>

#include "snapshot/car_snapshot.h"

namespace wendivalo::snapshot {

// The sort key: the place, with 0 (unknown) counted as 255.
inline int car_place_key(const CarSnapshot& car) { return car.place == 0 ? 255 : car.place; }

// The comparison to use with a stable sort.
inline bool car_place_order(const CarSnapshot& a, const CarSnapshot& b) {
  return car_place_key(a) < car_place_key(b);
}

// Sorts stably by car_place_order.
void car_place_sort(std::vector<CarSnapshot>& cars);

}  // namespace wendivalo::snapshot

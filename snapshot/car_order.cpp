#include "snapshot/car_order.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <utility>

namespace wendivalo::snapshot {

// A car is a large record: the keys are sorted with the cars' indices and
// each car is moved once, instead of the many moves of sorting the cars.
void car_place_sort(std::vector<CarSnapshot>& cars) {
  if (std::is_sorted(cars.begin(), cars.end(), car_place_order)) return;
  std::vector<std::pair<int, std::uint32_t>> keys(cars.size());
  for (std::size_t i = 0; i < cars.size(); ++i)
    keys[i] = {car_place_key(cars[i]), static_cast<std::uint32_t>(i)};
  // Equal places keep their order: the index breaks the tie.
  std::sort(keys.begin(), keys.end());
  std::vector<CarSnapshot> sorted;
  sorted.reserve(cars.size());
  for (const auto& [key, at] : keys) sorted.push_back(std::move(cars[at]));
  cars = std::move(sorted);
}

}  // namespace wendivalo::snapshot

/*
 * Runs car_place_sort over small tables of places, where a car's id is its input index, so the ids
 * after the sort show both the order and how ties fell.
 */
#include "snapshot/car_order.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace wendivalo::snapshot {
namespace {

TEST(car_place_sort, puts_unplaced_cars_last_and_keeps_ties_in_order) {
  struct Row {
    std::vector<std::uint8_t> places;
    std::vector<std::int32_t> want_ids;
  };
  // In the first row cars 2, 4 and 0 hold places 1, 2 and 3; cars 1 and 3 have place 0 and follow
  // in input order.
  const Row rows[] = {
      {{3, 0, 1, 0, 2}, {2, 4, 0, 1, 3}},
      // A car placed 255 ties with the unplaced ones and keeps its order.
      {{2, 0, 1, 0, 255}, {2, 0, 1, 3, 4}},
      {{}, {}},
  };
  for (const Row& row : rows) {
    std::vector<CarSnapshot> cars(row.places.size());
    for (std::size_t i = 0; i < cars.size(); ++i) {
      cars[i].place = row.places[i];
      cars[i].car_id = static_cast<std::int32_t>(i);
    }
    car_place_sort(cars);
    std::vector<std::int32_t> ids;
    for (const CarSnapshot& c : cars) ids.push_back(c.car_id);
    EXPECT_EQ(ids, row.want_ids);
  }
}

}  // namespace
}  // namespace wendivalo::snapshot

/*
 * Checks the car ordering on hand-built cars and the scoring readers on encoded bytes. The
 * ordering takes decoded cars, so its table needs no image. The reader test encodes 104 records
 * once, then reads them by range, singly and through a shortened span.
 */
#include "lmu/car_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "lmu/testing/image_encoder.h"

namespace wendivalo::lmu {
namespace {

using snapshot::CarSnapshot;

CarSnapshot car(std::uint8_t place, double speed_kmh = 100, bool in_pits = false,
                bool in_garage = false) {
  CarSnapshot c;
  c.place = place;
  c.speed_kmh = speed_kmh;
  c.in_pits = in_pits;
  c.in_garage = in_garage;
  return c;
}

TEST(lmu_car_order, held_cars_last_at_a_race_start_then_place) {
  struct Row { const char* what; CarSnapshot a, b; bool race_start; bool a_first, b_first; };
  const Row rows[] = {
      {"garage at rest, place 1, behind running place 5", car(1, 0, false, true), car(5), true,
       false, true},
      {"pits at 20 km/h is not held", car(1, 20, true, false), car(5), true, true, false},
      {"pits at 14.9 km/h is held", car(1, 14.9, true, false), car(5), true, false, true},
      {"without the flag place alone decides", car(1, 0, false, true), car(5), false, true, false},
      {"place 0 counts as 255", car(0), car(200), false, false, true},
      {"place 255 ties with place 0", car(255), car(0), false, false, false},
      {"two held cars by place", car(3, 0, true, false), car(2, 0, false, true), true, false, true},
      {"equal cars", car(4), car(4), true, false, false},
  };
  // Asked both ways round, a tie (false, false) can be told from an order. A comparison that held
  // both ways would break a sort.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(lmu_car_order(row.a, row.b, row.race_start), row.a_first);
    EXPECT_EQ(lmu_car_order(row.b, row.a, row.race_start), row.b_first);
  }
}

TEST(lmu_scoring_cars, reads_slots_in_order_and_never_past_the_record_area) {
  testing::LmuImage image;
  for (int i = 0; i < 104; ++i) {
    testing::LmuVehicle v;
    // Ids start at 1000 so that an id can't pass for a record index: record 5 holds 1005.
    v.slot_id = 1000 + i;
    image.vehicles.push_back(v);
  }
  const std::vector<std::byte> bytes = testing::lmu_encode_image(image);
  // The end is exclusive: 5 to 8 gives records 5, 6 and 7.
  const std::vector<CarSnapshot> middle = lmu_scoring_cars(bytes, 5, 8);
  ASSERT_EQ(middle.size(), 3u);
  EXPECT_EQ(middle[0].car_id, 1005);
  EXPECT_EQ(middle[2].car_id, 1007);
  EXPECT_EQ(lmu_scoring_cars(bytes, 100, 500).size(), 4u);
  EXPECT_TRUE(lmu_scoring_cars(bytes, 8, 5).empty());

  EXPECT_FALSE(lmu_scoring_car(bytes, 104));
  ASSERT_TRUE(lmu_scoring_car(bytes, 103));
  // A record cut by the image's end is refused, the one before it is read.
  const std::span<const std::byte> cut = std::span(bytes).first(kVehiclesAt + 3 * kVehicleSize - 1);
  // The span lacks the last byte of record 2, so records 0 and 1 are whole.
  EXPECT_TRUE(lmu_scoring_car(cut, 1));
  EXPECT_FALSE(lmu_scoring_car(cut, 2));
  EXPECT_EQ(lmu_scoring_cars(cut, 0, 104).size(), 2u);
}

}  // namespace
}  // namespace wendivalo::lmu

/*
 * Feeds hand-made car states to the aero damage list and compares the whole result, so part names,
 * values and order all have to match.
 */
#include "engine/digest/damage_parts.h"

#include <gtest/gtest.h>

#include <vector>

namespace wendivalo::engine {
namespace {

snapshot::F1CarState damaged(std::uint8_t fl, std::uint8_t fr, std::uint8_t rear,
                             std::uint8_t floor, std::uint8_t diffuser, std::uint8_t sidepod) {
  snapshot::F1CarState car;
  car.front_left_wing_damage = fl;
  car.front_right_wing_damage = fr;
  car.rear_wing_damage = rear;
  car.floor_damage = floor;
  car.diffuser_damage = diffuser;
  car.sidepod_damage = sidepod;
  // At 99 these two would head the first list if they were ever counted.
  car.gearbox_damage = 99;  // not an aero part
  car.engine_damage = 99;
  return car;
}

// Parts with equal damage keep a fixed order, front left wing before rear wing at 40 each.
TEST(aero_damage_parts, keeps_parts_above_the_threshold_worst_first) {
  EXPECT_EQ(aero_damage_parts(damaged(40, 0, 40, 10, 0, 90), 5),
            (std::vector<DamagedPart>{
                {"sidepod", 90}, {"front left wing", 40}, {"rear wing", 40}, {"floor", 10}}));
  // Strictly above: a part at the threshold is left out.
  EXPECT_EQ(aero_damage_parts(damaged(5, 6, 0, 0, 6, 0), 5),
            (std::vector<DamagedPart>{{"front right wing", 6}, {"diffuser", 6}}));
  // 255 is the largest value the field holds, so nothing can lie above it.
  EXPECT_TRUE(aero_damage_parts(damaged(255, 255, 255, 255, 255, 255), 255).empty());
  EXPECT_EQ(aero_damage_parts(damaged(0, 0, 0, 0, 0, 1), 0),
            (std::vector<DamagedPart>{{"sidepod", 1}}));
}

}  // namespace
}  // namespace wendivalo::engine

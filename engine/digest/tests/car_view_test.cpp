/*
 * Checks how a player's telemetry is condensed into a CarView. One shared set of readings sits on
 * rounding and missing-limit edges, and the tests change single fields of it. digest_car_view
 * condenses a PlayerSnapshot and a penalty count; digest_player_car_view finds the player's car in
 * a whole snapshot, takes the count from it and may hold that count back, depending on the digest
 * state and two switches.
 */
#include "engine/digest/car_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/digest/digest_state.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;
using snapshot::GameSnapshot;
using snapshot::PlayerSnapshot;

// The arrays run front left, front right, rear left, rear right. The battery is left unset, so a
// test that wants a reading must set it.
PlayerSnapshot telemetry() {
  PlayerSnapshot p;
  const double pressures[4] = {170.5, 171.49, -0.5, 168.0};
  const double carcass[4] = {85.5, 86.4, 90.0, 91.5};
  const double brakes[4] = {420.4, 455.5, 300.0, 299.0};
  for (std::size_t w = 0; w < 4; ++w) {
    p.wheels[w].compound = "soft";
    p.wheels[w].pressure_kpa = pressures[w];
    p.wheels[w].carcass_temp_c = carcass[w];
    p.wheels[w].brake_temp_c = brakes[w];
  }
  p.wheels[1].optimal_temp_c = 88.25;
  p.wheels[3].optimal_temp_c = 90.75;
  p.oil_temp_c = 101.5;
  p.aids.tc = 3;
  p.aids.tc_max = 10;
  p.aids.abs = 2;
  p.aids.abs_max = 9;
  p.aids.motor_map = 4;
  p.aids.tc_cut = 5;
  p.aids.tc_cut_max = 11;
  p.aids.tc_slip = 7;  // no highest step: not reported
  // Step 0 with a highest step of 6 is a real setting and is reported. Below, a highest step of 0
  // counts as none, so the migration step 2 is not reported.
  p.aids.anti_roll_bar_rear = 0;
  p.aids.anti_roll_bar_rear_max = 6;
  p.aids.brake_migration = 2;
  p.aids.brake_migration_max = 0;
  return p;
}

TEST(digest_car_view, condenses_the_telemetry) {
  PlayerSnapshot p = telemetry();
  p.battery = 0.625f;
  const CarView v = digest_car_view(p, 2);
  EXPECT_EQ(v.tc, 3);
  EXPECT_EQ(v.tc_max, 10);
  EXPECT_EQ(v.abs, 2);
  EXPECT_EQ(v.abs_max, 9);
  EXPECT_EQ(v.motor_map, 4);
  EXPECT_EQ(v.tc_cut, (SettingStep{5, 11}));
  EXPECT_FALSE(v.tc_slip);
  EXPECT_FALSE(v.anti_roll_bar_front);
  EXPECT_EQ(v.anti_roll_bar_rear, (SettingStep{0, 6}));
  EXPECT_FALSE(v.brake_migration);
  EXPECT_EQ(v.compound, "soft");
  // Halves away from zero.
  EXPECT_EQ(v.tyre_pressures_kpa, (std::array<double, 4>{171, 171, -1, 168}));
  EXPECT_EQ(v.tyres_c, (std::array<double, 4>{86, 86, 90, 92}));
  // The brakes give the hotter wheel of each axle: 455.5 beats 420.4 and becomes 456, and 300
  // beats 299.
  EXPECT_EQ(v.brakes_c, (std::array<double, 2>{456, 300}));
  EXPECT_EQ(v.oil_c, 102);
  EXPECT_EQ(v.penalties, 2);
  EXPECT_EQ(v.tyre_optimal_c, 90.75);  // the largest optimum, not rounded
  // 0.625 is 62.5 percent, which rounds up to 63.
  EXPECT_EQ(v.battery_pct, 63.0);
}

TEST(digest_car_view, edge_readings) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  PlayerSnapshot p = telemetry();
  for (auto& wheel : p.wheels) wheel.optimal_temp_c.reset();
  p.wheels[1].brake_temp_c = nan;
  p.wheels[2].brake_temp_c = nan;
  p.wheels[3].brake_temp_c = nan;
  const CarView v = digest_car_view(p, 0);
  EXPECT_EQ(v.brakes_c[0], 420);  // the front right is not a number
  // A NaN on one front wheel leaves the other's 420.4 to stand for the axle; with both rear wheels
  // NaN there is no number to take, and the NaN reaches the result.
  EXPECT_TRUE(std::isnan(v.brakes_c[1]));
  EXPECT_EQ(v.tyre_optimal_c, 92.0);
  EXPECT_FALSE(v.battery_pct);  // no battery reading, no key
}

TEST(digest_car_view, compound_compares_the_left_hand_wheels) {
  struct Row {
    const char* fl;
    const char* fr;
    const char* rl;
    const char* want;
  };
  const Row rows[] = {
      {"soft", "medium", "soft", "soft"},
      {"soft", "soft", "medium", "soft front, medium rear"},
      {"", "", "", ""},
      {"Soft", "Soft", "soft", "Soft front, soft rear"},  // byte for byte
  };
  for (const Row& row : rows) {
    PlayerSnapshot p = telemetry();
    p.wheels[0].compound = row.fl;
    p.wheels[1].compound = row.fr;
    p.wheels[2].compound = row.rl;
    // The rear right gets a compound that no row expects, so a view that read this wheel would
    // fail.
    p.wheels[3].compound = "hard";
    EXPECT_EQ(digest_car_view(p, 0).compound, row.want) << row.fl << "/" << row.rl;
  }
}

GameSnapshot with_player(std::int16_t penalties) {
  GameSnapshot s;
  CarSnapshot other;
  other.car_id = 1;
  // The other car's count differs from those the tests give the player, so taking the wrong car's
  // penalties shows up.
  other.penalty_count = 4;
  CarSnapshot me;
  me.car_id = 2;
  me.is_player = true;
  me.penalty_count = penalties;
  s.cars = {other, me};
  s.player = telemetry();
  return s;
}

TEST(digest_player_car_view, needs_the_player_car_and_its_telemetry) {
  GameSnapshot s = with_player(1);
  const std::optional<CarView> v = digest_player_car_view(DigestState{}, s);
  ASSERT_TRUE(v);
  EXPECT_EQ(*v, digest_car_view(*s.player, 1));

  GameSnapshot no_telemetry = s;
  no_telemetry.player.reset();
  EXPECT_FALSE(digest_player_car_view(DigestState{}, no_telemetry));
  GameSnapshot no_car = s;
  no_car.cars[1].is_player = false;
  EXPECT_FALSE(digest_player_car_view(DigestState{}, no_car));
}

TEST(digest_player_car_view, holds_back_a_penalty_not_yet_held) {
  struct Row {
    bool penalty_held;
    bool before_green;
    bool early_clock;
    std::int16_t want;
  };
  // The count becomes 0 only when both switches are on and an early penalty clock is set; with one
  // of the three missing, the 3 stays.
  const Row rows[] = {
      {true, true, true, 0},   {true, true, false, 3},  {true, false, true, 3},
      {false, true, true, 3},  {false, false, false, 3},
  };
  for (const Row& row : rows) {
    InstalledSwitches s{{"s1.penalty_held", row.penalty_held},
                        {"s1.before_green", row.before_green}};
    DigestState state;
    if (row.early_clock) state.early_penalty_clock = 12.0;
    const std::optional<CarView> v = digest_player_car_view(state, with_player(3));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->penalties, row.want)
        << row.penalty_held << row.before_green << row.early_clock;
  }
}

}  // namespace
}  // namespace wendivalo::engine

/*
 * Checks the field readings and the tank laps on small hand-made data. make_car builds most of the
 * cars and leaves best laps, sectors and start places unset, so a test fills in what its case
 * needs. Expected values are written out by hand, except in the last test, which holds the class
 * bests read in one pass against the plain class_best_lap over the same cars.
 */
#include "engine/records/field_readings.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace wendivalo::engine {
namespace {

// Stands for a missing value in the tables. NaN compares unequal to itself, so the rows are tested
// with std::isnan, not with ==.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// Names and laps follow from the arguments, so expected entries can be worked out: id 1 at place 7
// is "Driver 1" in "Car #1" with 40 - 7 = 33 laps.
snapshot::CarSnapshot make_car(std::int32_t id, const char* class_, std::uint8_t place,
                               std::uint8_t class_place) {
  snapshot::CarSnapshot c;
  c.car_id = id;
  c.driver = "Driver " + std::to_string(id);
  c.vehicle = "Car #" + std::to_string(id);
  c.class_ = class_;
  c.place = place;
  c.class_place = class_place;
  c.laps = static_cast<std::int16_t>(40 - place);
  return c;
}

TEST(digest_field_entries, one_per_class_leader_the_overall_leader_first) {
  // The LMP2 car is second in the list but first overall, so it comes out first, while GT3 and HY
  // keep their order. HY's second car is listed before its leader, so list order must not pick the
  // leader.
  std::vector<snapshot::CarSnapshot> cars = {
      make_car(1, "GT3", 7, 1), make_car(2, "LMP2", 1, 1), make_car(3, "GT3", 8, 2),
      make_car(4, "HY", 3, 2),  make_car(5, "HY", 2, 1),   make_car(6, "GT3", 9, 3),
  };
  cars[1].best_lap_s = 90.81234;
  const std::vector<FieldEntry> entries = digest_field_entries(cars);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0], (FieldEntry{90.812, "LMP2", "Driver 2", "#2", 1, 39, true}));
  EXPECT_EQ(entries[1], (FieldEntry{std::nullopt, "GT3", "Driver 1", "#1", 3, 33, false}));
  EXPECT_EQ(entries[2], (FieldEntry{std::nullopt, "HY", "Driver 5", "#5", 2, 38, false}));
}

TEST(digest_class_best_car, compares_with_the_fastest_car_of_the_class_that_has_sectors) {
  const std::array<double, 3> mine_last{31, 32, 33};
  const std::array<double, 3> mine_best{30, 31, 32};
  const std::array<double, 3> theirs{28, 29, 30};
  struct Row {
    const char* what;
    double my_best;
    double their_best;
    bool their_sectors;
    const char* their_class;
    bool want_sectors;
    bool want_driver;
  };
  // For a class best of 90 the limit is 90 * 1.07 = 96.3: 93 passes and 97.2 does not. Past the
  // limit the rival's sectors are held back but his name is still given.
  const Row rows[] = {
      {"within 107 %", 93, 90, true, "GT3", true, true},
      {"1.08 times the class best", 97.2, 90, true, "GT3", false, true},
      {"no best lap of the player", kNone, 90, true, "GT3", false, true},
      {"the player is the fastest", 93, 95, true, "GT3", true, false},
      {"a faster car without sectors is passed over", 93, 90, false, "GT3", true, false},
      {"another class does not count", 93, 90, true, "LMP2", true, false},
      {"a rival without a best lap ranks last", 93, kNone, true, "GT3", true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<snapshot::CarSnapshot> cars = {make_car(1, "GT3", 1, 1),
                                               make_car(2, row.their_class, 2, 2)};
    cars[0].is_player = true;
    cars[0].last_lap_sectors = mine_last;
    cars[0].best_lap_sectors = mine_best;
    if (!std::isnan(row.my_best)) cars[0].best_lap_s = row.my_best;
    if (!std::isnan(row.their_best)) cars[1].best_lap_s = row.their_best;
    if (row.their_sectors) cars[1].best_lap_sectors = theirs;

    const std::optional<ClassBestSectors> got = digest_class_best_car(cars, cars[0]);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->last_sectors_s, mine_last);
    EXPECT_EQ(got->best_sectors_s, mine_best);
    const bool fastest_is_theirs = row.want_driver;
    if (row.want_sectors) {
      EXPECT_EQ(got->class_best_sectors_s, fastest_is_theirs ? theirs : mine_best);
    } else {
      EXPECT_FALSE(got->class_best_sectors_s);
    }
    EXPECT_EQ(got->class_best_driver,
              row.want_driver ? std::optional<std::string>("Driver 2") : std::nullopt);
  }

  // Without any sector times of the player's there is nothing to compare.
  std::vector<snapshot::CarSnapshot> cars = {make_car(1, "GT3", 1, 1), make_car(2, "GT3", 2, 2)};
  cars[1].best_lap_sectors = theirs;
  cars[1].best_lap_s = 90;
  EXPECT_FALSE(digest_class_best_car(cars, cars[0]));
}

TEST(snapshot_class_place, counts_the_cars_of_the_class_starting_ahead) {
  snapshot::GameSnapshot snap;
  snapshot::CarSnapshot probe = make_car(9, "GT3", 0, 0);
  EXPECT_FALSE(snapshot_class_place(snap, probe));
  probe.qualifying_place = 12;
  EXPECT_EQ(snapshot_class_place(snap, probe), 1);

  const std::uint8_t starts[] = {1, 5, 11, 12, 20};
  for (std::uint8_t start : starts) {
    snap.cars.push_back(make_car(start, "GT3", 0, 0));
    snap.cars.back().qualifying_place = start;
  }
  snap.cars.push_back(make_car(30, "GT3", 0, 0));  // no start place
  snap.cars.push_back(make_car(31, "LMP2", 0, 0));
  snap.cars.back().qualifying_place = 2;
  // Starts 1, 5 and 11 are ahead of 12, so 1 + 3 = 4. An equal 12 is not ahead, and neither the
  // car without a start place nor the LMP2 car at 2 counts.
  EXPECT_EQ(snapshot_class_place(snap, probe), 4);

  probe.qualifying_place.reset();
  EXPECT_FALSE(snapshot_class_place(snap, probe));
}

TEST(tank_laps_left, the_smaller_of_the_fuel_and_the_energy_laps) {
  snapshot::PlayerSnapshot player;
  player.fuel = 30;
  player.virtual_energy = 0.5f;
  struct Row {
    double fuel_use;  // NaN: unknown
    double energy_use;
    double want;  // NaN: none
  };
  // Fuel laps are 30 / use and energy laps 0.5 / use: 3 and 0.1 give 10 and 5, so 5. In the first
  // row 0.0005 would give 1000 laps, but it is not above 0.001, so the answer is none.
  const Row rows[] = {
      {0, 0.0005, kNone},  // neither use counts
      {3, kNone, 10},     {3, 0.001, 10}, {kNone, 0.1, 5},       {0, 0.1, 5},
      {3, 0.1, 5},        {2, 0.01, 15},  {kNone, kNone, kNone},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.fuel_use << " " << row.energy_use);
    const auto use = [](double v) { return std::isnan(v) ? std::nullopt : std::optional(v); };
    const std::optional<double> got =
        tank_laps_left(use(row.fuel_use), use(row.energy_use), player);
    if (std::isnan(row.want)) {
      EXPECT_FALSE(got);
    } else {
      ASSERT_TRUE(got);
      EXPECT_DOUBLE_EQ(*got, row.want);
    }
  }
}

}  // namespace
}  // namespace wendivalo::engine

namespace wendivalo::engine {
namespace {

// The class bests read in one pass give class_best_lap's answer for every
// class, in fields of few and of more classes than it reads at once, with
// cars without a best lap, NaN best laps and a tie.
TEST(class_best_laps, answer_as_class_best_lap_for_every_class) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // 16 classes fill the entries exactly; 17 is the first count past them.
  for (int classes : {1, 5, 16, 17, 30}) {
    SCOPED_TRACE(classes);
    std::vector<snapshot::CarSnapshot> cars;
    for (int i = 0; i < 3 * classes; ++i) {
      snapshot::CarSnapshot car;
      car.car_id = i;
      car.class_ = "Class " + std::to_string(i % classes);
      // Cars with i % 4 == 0 keep no best lap. With 16 classes the cars of a class share that
      // remainder, so Class 0 has only unset laps and Class 1 only NaN ones, and both must read as
      // none.
      if (i % 4 == 1) car.best_lap_s = nan;
      if (i % 4 == 2) car.best_lap_s = 90.0 + (i * 7) % 11;
      if (i % 4 == 3) car.best_lap_s = 90.0 + (i * 3) % 5;
      cars.push_back(car);
    }
    // Holds a reference to cars and reads them at the first question, so the list must be complete
    // by now and outlive it.
    ClassBestLaps bests{cars};
    for (int c = 0; c <= classes; ++c) {  // the last class has no car
      const std::string name = "Class " + std::to_string(c);
      // Two NaN answers would compare unequal, so a NaN that wins on both sides fails here too.
      EXPECT_EQ(class_best_lap(bests, name), class_best_lap(cars, name)) << name;
    }
  }
}

}  // namespace
}  // namespace wendivalo::engine

/*
 * Checks which cars around the player digest_traffic_cars lists, and how it words, measures and
 * orders them. Each test builds a small snapshot with the player at index 0, adds the other cars,
 * and only then passes snap.cars[0], because growing the vector can move its elements. The table
 * test also runs digest_traffic_let_by on the same snapshot, so the list and the let-by drivers
 * must agree on every row.
 */
#include "engine/digest/traffic_cars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

// Stands for "no value" in the table. NaN is unequal even to itself, so it has to be tested with
// std::isnan and not with ==.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

snapshot::CarSnapshot make_car(std::int32_t id, const char* class_, double distance_m,
                               std::int16_t laps = 0, double best_lap_s = kNone) {
  snapshot::CarSnapshot c;
  c.car_id = id;
  c.driver = "Driver " + std::to_string(id);
  // Car 2 becomes "Works Team #20", which the table test expects to be split into the team "Works
  // Team" and the number "#20".
  c.vehicle = "Works Team #" + std::to_string(id) + "0";
  c.class_ = class_;
  c.lap_distance_m = distance_m;
  c.laps = laps;
  if (!std::isnan(best_lap_s)) c.best_lap_s = best_lap_s;
  return c;
}

snapshot::GameSnapshot field(double lap_m, snapshot::CarSnapshot me) {
  snapshot::GameSnapshot snap;
  snap.session.track_length_m = lap_m;
  me.is_player = true;
  snap.cars.push_back(std::move(me));
  return snap;
}

TEST(digest_traffic_cars, words_one_car_against_the_player) {
  struct Row {
    const char* what;
    double lap_m;
    double my_m;
    std::int16_t my_laps;
    double my_best;  // also the player's class best
    const char* their_class;
    double their_m;
    std::int16_t their_laps;
    double their_best;
    const char* kind;  // nullptr: left out
    const char* rel;
    double distance_m;
    bool let_by;
    double catch_s;  // NaN: none
  };
  // Class A is the player's. Catch times come from the best laps: 5000 m in 100 s is 50 m/s, in
  // 103 s about 48.54 m/s, so 120 m close at 1.456 m/s in 82.4 s. The 0.51-lap row sits 204 m up a
  // 400 m lap, which is 196 m behind by the shorter way round. Of the three closing cars only the
  // one at 20 m is to be let by; those at 120 m and 5 m are listed without it.
  const Row rows[] = {
      {"half a lap either way counts as ahead", 300, 0, 0, kNone, "B", 150, 0, kNone, "other class",
       "ahead", 150, false, kNone},
      {"across the line", 5000, 4900, 3, kNone, "B", 100, 4, kNone, "other class", "ahead", 200,
       false, kNone},
      {"exactly 300 m stays", 5000, 1000, 0, kNone, "B", 700, 0, kNone, "other class", "behind",
       300, false, kNone},
      {"300.4 m is left out, tested before rounding", 5000, 1000, 0, kNone, "B", 1300.4, 0, kNone,
       nullptr, "", 0, false, kNone},
      {"a class rival exactly half a lap up", 400, 0, 0, kNone, "A", 200, 0, kNone, nullptr, "", 0,
       false, kNone},
      {"a class car 0.51 laps up laps the player, closer behind", 400, 0, 0, kNone, "A", 204, 0,
       kNone, "lapping you", "behind", 196, true, kNone},
      {"a class car a lap down", 400, 100, 2, kNone, "A", 0, 1, kNone, "lapped car", "behind", 100,
       false, kNone},
      {"a faster class 120 m behind closes in 82 s", 5000, 1200, 0, 103, "B", 1080, 0, 100,
       "faster class", "behind", 120, false, 82.4},
      {"a faster class 20 m behind closes in 14 s", 5000, 1200, 0, 103, "B", 1180, 0, 100,
       "faster class", "behind", 20, true, 20 / (50 - 5000.0 / 103)},
      {"a faster class 5 m behind is too close to plan", 5000, 1200, 0, 103, "B", 1195, 0, 100,
       "faster class", "behind", 5, false, 5 / (50 - 5000.0 / 103)},
      {"a faster class ahead", 5000, 1200, 0, 103, "B", 1300, 0, 100, "faster class", "ahead", 100,
       false, kNone},
      {"a class as fast is slower", 5000, 1200, 0, 103, "B", 1100, 0, 103, "slower class", "behind",
       100, false, kNone},
      {"no best lap in the player's class", 5000, 1200, 0, kNone, "B", 1100, 0, 90, "other class",
       "behind", 100, false, kNone},
      {"a NaN lap distance is no traffic", 5000, 1200, 0, kNone, "B", kNone, 0, kNone, nullptr, "",
       0, false, kNone},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    snapshot::GameSnapshot snap =
        field(row.lap_m, make_car(1, "A", row.my_m, row.my_laps, row.my_best));
    snap.cars.push_back(make_car(2, row.their_class, row.their_m, row.their_laps, row.their_best));
    const std::vector<TrafficCar> list = digest_traffic_cars(snap, snap.cars[0]);
    // The facts' let-by drivers come without the list: the same cars.
    const LetByDrivers let_by = digest_traffic_let_by(snap, snap.cars[0]);
    // ASSERT and not EXPECT, because drivers[0] is read next and must exist. This runs before the
    // left-out rows are skipped, so those must give no let-by driver either.
    ASSERT_EQ(let_by.count, row.let_by ? 1u : 0u);
    if (row.let_by) EXPECT_EQ(let_by.drivers[0], "Driver 2");
    if (!row.kind) {
      EXPECT_TRUE(list.empty());
      continue;
    }
    ASSERT_EQ(list.size(), 1u);
    const TrafficCar& t = list[0];
    EXPECT_EQ(t.kind, row.kind);
    EXPECT_EQ(t.rel, row.rel);
    EXPECT_EQ(t.distance_m, row.distance_m);
    EXPECT_EQ(t.let_by, row.let_by);
    EXPECT_EQ(t.catch_s.has_value(), !std::isnan(row.catch_s));
    // The catch time and the catch point come together or not at all.
    EXPECT_EQ(t.catch_at_m.has_value(), !std::isnan(row.catch_s));
    if (t.catch_s) {
      EXPECT_NEAR(*t.catch_s, row.catch_s, 1e-9);
    }
    EXPECT_EQ(t.driver, "Driver 2");
    EXPECT_EQ(t.class_, row.their_class);
    EXPECT_EQ(t.car, "#20");
    EXPECT_EQ(t.team, "Works Team");
  }
}

TEST(digest_traffic_cars, the_catch_point_wraps_into_the_lap) {
  // 82.4 s at the player's class pace of 103 s a lap is 0.8 laps: 4000 m on.
  snapshot::GameSnapshot snap = field(5000, make_car(1, "A", 1200, 0, 103));
  snap.cars.push_back(make_car(2, "B", 1080, 0, 100));
  const std::vector<TrafficCar> list = digest_traffic_cars(snap, snap.cars[0]);
  ASSERT_EQ(list.size(), 1u);
  ASSERT_TRUE(list[0].catch_at_m);
  // From 1200 m the catch point lies at 5200 m, which is 200 m into the next lap.
  EXPECT_NEAR(*list[0].catch_at_m, 200, 1e-6);
}

TEST(digest_traffic_cars, leaves_out_cars_not_on_the_road_and_keeps_the_nearest_four) {
  snapshot::GameSnapshot snap = field(5000, make_car(1, "A", 1000));
  snap.cars.push_back(make_car(2, "B", 1250));  // the farthest of five
  snap.cars.push_back(make_car(3, "B", 950));
  snap.cars.push_back(make_car(4, "B", 1200));
  snap.cars.push_back(make_car(5, "B", 1050));  // as near as car 3: keeps its place after it
  snap.cars.push_back(make_car(6, "B", 1010));
  // Cars 7 and 8, pitting and retired, are only 1 and 2 m away, so either would head the list if
  // it were let in.
  snapshot::CarSnapshot pitting = make_car(7, "B", 1001);
  pitting.in_pits = true;
  snapshot::CarSnapshot retired = make_car(8, "B", 1002);
  retired.status = snapshot::CarStatus::dnf;
  snapshot::CarSnapshot parked = make_car(9, "B", 1003);
  parked.in_garage = true;
  snap.cars.push_back(pitting);
  snap.cars.push_back(retired);
  snap.cars.push_back(parked);

  const auto ids = [&] {
    std::vector<std::int32_t> out;
    for (const TrafficCar& t : digest_traffic_cars(snap, snap.cars[0])) {
      // "Driver " is seven characters long; what follows is the car id.
      out.push_back(std::stoi(t.driver.substr(7)));
    }
    return out;
  };
  {
    InstalledSwitches switches{{"s1.garage_cars_quiet", false}};
    // With the switch off, the garage car 3 m ahead takes the first place and car 4, 200 m ahead,
    // falls out of the four.
    EXPECT_EQ(ids(), (std::vector<std::int32_t>{9, 6, 3, 5}));
  }
  {
    InstalledSwitches switches{{"s1.garage_cars_quiet", true}};
    // With it on, car 9 goes and car 4 comes back; car 2 at 250 m is still one too many.
    EXPECT_EQ(ids(), (std::vector<std::int32_t>{6, 3, 5, 4}));
  }
}

}  // namespace
}  // namespace wendivalo::engine

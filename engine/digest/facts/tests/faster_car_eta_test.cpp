#include "engine/digest/facts/faster_car_eta.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;

// A field of one GT3 player (class best 110 s, at 2000 m of a 4000 m lap)
// and one car of each of `classes` other classes, the i-th behind him by
// 100 + 50 i metres with a class best of 100 + i seconds.
snapshot::GameSnapshot many_classes(int classes) {
  snapshot::GameSnapshot snap;
  snap.session.track_length_m = 4000;
  CarSnapshot me;
  me.car_id = 1;
  me.is_player = true;
  me.class_ = "GT3";
  me.best_lap_s = 110.0;
  me.lap_distance_m = 2000;
  snap.cars.push_back(me);
  for (int i = 0; i < classes; ++i) {
    CarSnapshot car;
    car.car_id = 10 + i;
    car.class_ = "Class " + std::to_string(i);
    car.vehicle = "Entry #" + std::to_string(i);
    car.best_lap_s = 100.0 + i;
    car.lap_distance_m = 2000 - 100 - 50 * i;
    snap.cars.push_back(car);
  }
  return snap;
}

// The soonest by the one-car reading, worked out car by car.
std::optional<double> soonest_by_each_car(const snapshot::GameSnapshot& snap) {
  std::optional<double> soonest;
  for (const CarSnapshot& car : snap.cars) {
    if (car.is_player) continue;
    const std::optional<double> s = digest_faster_car_eta(snap, snap.cars[0], 110.0, car);
    if (s && (!soonest || *s < *soonest)) soonest = s;
  }
  return soonest;
}

TEST(digest_faster_car_next, reads_each_class_best_once_in_a_field_of_many_classes) {
  for (int classes : {3, 16, 17, 24}) {
    SCOPED_TRACE(classes);
    snapshot::GameSnapshot snap = many_classes(classes);
    // The last class's car is right behind and much the quickest: it comes first.
    snap.cars.back().lap_distance_m = 1990;
    snap.cars.back().best_lap_s = 60.0;
    const std::optional<FasterCarEta> next = digest_faster_car_next(snap, snap.cars[0]);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->seconds, soonest_by_each_car(snap));
    EXPECT_EQ(next->label,
              "#" + std::to_string(classes - 1) + " Class " + std::to_string(classes - 1));
  }
}

}  // namespace
}  // namespace wendivalo::engine

/*
 * Checks how the learner measures pit stops from car snapshots fed one tick after another. Clean
 * laps fill a short ring that gives the normal pace; the in-lap and out-lap are set against that
 * pace, less the time standing, to give the loss, and the next lap gives the gain. Results go both
 * to the session and to the car's class. Most tests drive a single car through the same order:
 * clean laps, a stop, then one more lap.
 */
#include "engine/verdicts/pit_loss.h"

#include <gtest/gtest.h>

#include <span>
#include <string_view>
#include <vector>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;

// One car fed tick by tick, one second apart.
struct Car {
  PitLossLearner learner;
  CarSnapshot snap;
  double now_s = 0;

  Car() {
    snap.car_id = 12;
    snap.class_ = "GT3";
    snap.speed_kmh = 150;
  }
  // EXPECT_NE does not end the function, so a missing tracker falls back to an empty one; it is
  // static because a reference to it is returned.
  const CarPitTracker& tracker() const {
    const CarPitTracker* found = pit_tracker_of(learner, snap.car_id);
    EXPECT_NE(found, nullptr);
    static const CarPitTracker kNone;
    return found ? *found : kNone;
  }
  // Copied into a vector because std::span has no equality operator.
  std::vector<double> recent_laps() const {
    const std::span<const double> laps = tracker().recent_laps;
    return {laps.begin(), laps.end()};
  }
  // Each tick is one second, so the number of ticks spent at speed 0 in the lane is the standing
  // time in seconds.
  void tick(bool yellow = false) {
    now_s += 1;
    digest_update_running_cars(learner, now_s, std::span(&snap, 1), yellow);
  }
  // The learner notices a finished lap by a change in last_lap_s, so a test must not give two
  // equal lap times in a row.
  void lap(double lap_s, bool yellow = false) {
    snap.last_lap_s = lap_s;
    tick(yellow);
  }
  // An in-lap, `standing_s` ticks stopped in the lane, and the out-lap
  // crossing the line on track.
  void stop(double in_lap_s, double out_lap_s, int standing_s) {
    snap.in_pits = true;
    snap.speed_kmh = 0;
    for (int i = 0; i < standing_s; ++i) tick();
    // The car rolls again before the in-lap ends, so the tick that crosses the line adds no
    // standing time.
    snap.speed_kmh = 60;
    lap(in_lap_s);
    snap.in_pits = false;
    snap.speed_kmh = 150;
    lap(out_lap_s);
  }
};

TEST(pit_loss, a_stop_records_its_loss_standing_time_and_gain) {
  Car car;
  for (const double lap : {100.0, 101.0, 102.0}) car.lap(lap);
  // The car stands 22 s, crosses the line in the lane (118) and on track (112).
  car.stop(118, 112, 22);
  car.lap(100.5);
  // Normal pace 101: (17 + 11) - 22 = 6 lost, 0.5 gained.
  const PitLossSamples want{{6.0}, {22.0}, {0.5}};
  // The in-lap is 118 - 101 = 17 over the pace and the out-lap 112 - 101 = 11 over. The pit laps
  // stay out of the ring, which keeps its last three clean laps.
  EXPECT_EQ(car.learner.session, want);
  EXPECT_EQ(car.learner.classes.at("GT3"), want);
  EXPECT_TRUE(car.tracker().pit_laps.empty());
  EXPECT_EQ(car.recent_laps(), (std::vector<double>{101.0, 102.0, 100.5}));
}

TEST(pit_loss, an_unsound_cycle_records_nothing_but_is_emptied) {
  struct Row {
    std::string_view what;
    std::vector<double> ring;
    bool garage;
  };
  // One lap is too few for a normal pace; two are enough, as the yellow test further down shows.
  const Row rows[] = {
      {"one lap in the ring", {100}, false},
      {"the garage seen", {100, 101, 102}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Car car;
    for (const double lap : row.ring) car.lap(lap);
    // The garage shows for one tick before the stop, so the learner has to remember it until the
    // cycle ends and then clear the taint for the next stop.
    car.snap.in_garage = row.garage;
    car.tick();
    car.snap.in_garage = false;
    car.stop(118, 112, 22);
    car.lap(100.5);
    EXPECT_EQ(car.learner.session, PitLossSamples{});
    EXPECT_TRUE(car.learner.classes.empty());
    const CarPitTracker& tracker = car.tracker();
    EXPECT_TRUE(tracker.pit_laps.empty());
    EXPECT_EQ(tracker.stationary, 0.0);
    EXPECT_FALSE(tracker.tainted);
  }
}

TEST(pit_loss, limits_of_what_is_recorded) {
  struct Row {
    std::string_view what;
    double in_lap, out_lap, next_lap;
    int standing_s;
    PitLossSamples want;
  };
  // Normal pace 100 in every row.
  const Row rows[] = {
      {"a loss of exactly 80 is not recorded", 150, 130, 100, 0, {}},
      {"a loss of exactly 5 is", 103, 102, 100, 0, {{5}, {0}, {0}}},
      {"95 s standing: loss kept, standing time not", 200, 150, 100, 95, {{55}, {}, {0}}},
      {"a gain of exactly 10 is not recorded", 110, 120, 90, 20, {{10}, {20}, {}}},
      {"a gain of exactly -5 is", 110, 120, 105, 20, {{10}, {20}, {-5}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Car car;
    for (const double lap : {100.0, 99.0, 101.0}) car.lap(lap);
    car.stop(row.in_lap, row.out_lap, row.standing_s);
    car.lap(row.next_lap);
    EXPECT_EQ(car.learner.session, row.want);
  }
}

TEST(pit_loss, repeated_and_zero_lap_times_and_full_course_yellows) {
  Car car;
  car.lap(100);
  // The same lap time read again adds no lap, and neither does a time of 0.
  car.tick();
  car.tick();
  car.lap(0);
  EXPECT_EQ(car.recent_laps(), (std::vector<double>{100}));

  // A yellow lap joins neither the ring nor serves as the gain lap.
  car.lap(101);
  car.lap(140, true);
  EXPECT_EQ(car.recent_laps(), (std::vector<double>{100, 101}));
  car.stop(118, 112, 22);
  car.lap(100.5, true);  // the stop is measured; its gain is not kept
  EXPECT_EQ(car.learner.session.gains.size(), 0u);
  EXPECT_EQ(car.learner.session.losses.size(), 1u);

  // A yellow inside the pit cycle voids the stop.
  Car voided;
  for (const double lap : {100.0, 101.0, 102.0}) voided.lap(lap);
  voided.snap.in_pits = true;
  // One yellow tick in the lane is enough, although the rest of the stop runs under green.
  voided.tick(true);
  voided.stop(118, 112, 22);
  voided.lap(100.5);
  EXPECT_TRUE(voided.learner.session.losses.empty());

  // Cars that are not running are left alone.
  Car finished;
  finished.snap.status = snapshot::CarStatus::finished;
  finished.lap(100);
  // Such a car does not even get a tracker.
  EXPECT_TRUE(finished.learner.cars.empty());
}

TEST(pit_loss, each_car_keeps_its_own_tracker_whatever_the_order_it_comes_in) {
  PitLossLearner learner;
  std::vector<CarSnapshot> field(3);
  // The ids are out of order on purpose, and each is added to its car's lap times, so a mixed-up
  // tracker would show: car 5 must end with 106, 107 and 108.
  const std::int32_t ids[] = {20, 5, 12};
  for (std::size_t i = 0; i < field.size(); ++i) field[i].car_id = ids[i];
  double now_s = 0;
  for (const double lap : {100.0, 101.0, 102.0, 103.0}) {
    for (std::size_t i = 0; i < field.size(); ++i) field[i].last_lap_s = lap + ids[i];
    digest_update_running_cars(learner, now_s += 1, field, false);
    // The field in another order, the same laps: nothing new for any car.
    std::vector<CarSnapshot> reversed(field.rbegin(), field.rend());
    // A second later, the unchanged lap times must not enter any ring twice.
    digest_update_running_cars(learner, now_s += 1, reversed, false);
  }
  ASSERT_EQ(learner.cars.size(), 3u);
  for (const std::int32_t id : ids) {
    SCOPED_TRACE(id);
    const CarPitTracker* tracker = pit_tracker_of(learner, id);
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker->car_id, id);
    const std::span<const double> laps = tracker->recent_laps;
    EXPECT_EQ(std::vector<double>(laps.begin(), laps.end()),
              (std::vector<double>{101.0 + id, 102.0 + id, 103.0 + id}));
  }
  EXPECT_EQ(pit_tracker_of(learner, 7), nullptr);
}

TEST(pit_loss, samples_by_class_and_the_standing_median) {
  Car car;
  for (const double lap : {100.0, 101.0, 102.0}) car.lap(lap);
  car.stop(118, 112, 22);
  car.lap(100.5);
  EXPECT_EQ(facts_pit_loss_by_class(car.learner, "GT3").losses.size(), 1u);
  // A class without stops gives empty samples and does not borrow the session's.
  EXPECT_EQ(facts_pit_loss_by_class(car.learner, "LMP2"), PitLossSamples{});
  {
    InstalledSwitches switches{{"sk.pit_by_class", false}};
    // Comparing addresses shows that the session's own samples come back, not equal ones.
    EXPECT_EQ(&facts_pit_loss_by_class(car.learner, "LMP2"), &car.learner.session);
  }

  const auto standing = [](std::vector<double> values) {
    return median_of_values(PitLossSamples{{}, std::move(values), {}});
  };
  // Zeros are left out before the median, and an even count takes the upper middle value: 0, 20
  // and 25 leave 20 and 25, which gives 25. With only a zero there is no median.
  EXPECT_EQ(standing({0, 20, 25}), 25.0);
  EXPECT_EQ(standing({0}), std::nullopt);
  EXPECT_EQ(standing({30, 20}), 30.0);
}

}  // namespace
}  // namespace wendivalo::engine

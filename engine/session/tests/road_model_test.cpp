#include "engine/session/road_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "snapshot/testing/scenario_builder.h"

namespace wendivalo::engine {
namespace {

using snapshot::GameSnapshot;
using snapshot::SessionPhase;
using snapshot::Sim;
using snapshot::testing::ScenarioBuilder;
using snapshot::testing::ScenarioFrame;

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// One player car on a 5000 m lap, driven by hand one snapshot at a time.
struct Drive {
  Drive() {
    snap.session.track_name = "Spa";
    snap.session.track_length_m = 5000;
    snap.session.in_realtime = true;
    snap.session.phase = SessionPhase::green;
    snapshot::CarSnapshot me;
    me.is_player = true;
    me.class_place = 4;
    snap.cars.push_back(me);
    snap.player.emplace();
  }
  snapshot::CarSnapshot& car() { return snap.cars[0]; }

  RoadNow at(std::int16_t lap, double d, double v, double brake, double steering = 0) {
    car().laps = lap;
    car().lap_distance_m = d;
    snap.player->speed_kmh = v;
    snap.player->brake = brake;
    snap.player->steering = steering;
    return road_observe(model, snap, false);
  }
  // A hard brake at d, then the brake let off there.
  void brake_at(std::int16_t lap, double d) {
    at(lap, d, 120, 0.6);
    at(lap, d, 120, 0);
  }
  // Braking seen at `d` on two laps: a spot that counts for the timing.
  void learn_spot(double d) {
    brake_at(3, d);
    brake_at(4, d);
  }

  GameSnapshot snap;
  RoadModel model;
};

std::vector<std::int16_t> laps(std::initializer_list<std::int16_t> l) { return l; }

TEST(road_observe, a_spot_keeps_the_earliest_braking_point_within_40_m) {
  Drive drive;
  drive.brake_at(3, 850);
  drive.brake_at(4, 835);
  ASSERT_EQ(drive.model.spots.size(), 1u);
  EXPECT_EQ(drive.model.spots[0].at_m, 835);
  EXPECT_EQ(drive.model.spots[0].laps, laps({3, 4}));

  drive.brake_at(5, 870);  // 35 m on: the same spot, which stays put
  ASSERT_EQ(drive.model.spots.size(), 1u);
  EXPECT_EQ(drive.model.spots[0].at_m, 835);
  EXPECT_EQ(drive.model.spots[0].laps, laps({3, 4, 5}));

  drive.brake_at(5, 876);  // 41 m on: a spot of its own
  ASSERT_EQ(drive.model.spots.size(), 2u);
  EXPECT_EQ(drive.model.spots[1].at_m, 876);
}

TEST(road_observe, the_spot_radius_reaches_across_the_line) {
  Drive drive;
  drive.brake_at(3, 4990);
  drive.brake_at(4, 10);  // 20 m past the line: the same spot, later than it
  ASSERT_EQ(drive.model.spots.size(), 1u);
  EXPECT_EQ(drive.model.spots[0].at_m, 4990);
  drive.brake_at(5, 4975);
  EXPECT_EQ(drive.model.spots[0].at_m, 4975);
  EXPECT_EQ(drive.model.spots[0].laps, laps({3, 4, 5}));
}

TEST(road_observe, only_a_hard_brake_at_speed_starts_a_spot) {
  struct Row {
    double brake;
    double speed_kmh;
    bool spot;
  };
  const Row rows[] = {
      {0.6, 55, false},   {0.45, 150, false}, {0.5, 60, true},
      {kNan, 120, false}, {0.6, kNan, false}, {1.0, 300, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.brake << " at " << row.speed_kmh);
    Drive drive;
    drive.at(3, 850, row.speed_kmh, row.brake);
    EXPECT_EQ(drive.model.spots.size(), row.spot ? 1u : 0u);
    EXPECT_EQ(drive.model.braking, row.spot);
  }
}

TEST(road_observe, braking_holds_until_the_brake_falls_below_0_1) {
  Drive drive;
  drive.at(3, 850, 120, 0.6);
  drive.at(3, 900, 110, 0.3);  // still the same zone, 50 m on
  drive.at(3, 950, 100, 0.6);  // never let off: no new brake
  EXPECT_EQ(drive.model.spots.size(), 1u);
  EXPECT_TRUE(drive.model.braking);

  drive.at(3, 860, 100, 0.05);  // let off
  EXPECT_FALSE(drive.model.braking);
  drive.at(3, 870, 100, 0.6);  // again within 40 m on the same lap
  ASSERT_EQ(drive.model.spots.size(), 1u);
  EXPECT_EQ(drive.model.spots[0].laps, laps({3}));  // no duplicate entry
}

TEST(road_observe, a_spot_remembers_four_laps_and_is_forgotten_after_three_without) {
  Drive drive;
  for (std::int16_t lap = 3; lap <= 7; ++lap) drive.brake_at(lap, 850);
  ASSERT_EQ(drive.model.spots.size(), 1u);
  EXPECT_EQ(drive.model.spots[0].laps, laps({4, 5, 6, 7}));

  Drive prune;
  prune.brake_at(2, 850);
  prune.brake_at(3, 2000);
  prune.at(5, 100, 150, 0);
  EXPECT_EQ(prune.model.spots.size(), 2u);
  prune.at(6, 100, 150, 0);  // 4 laps since lap 2, 3 since lap 3
  ASSERT_EQ(prune.model.spots.size(), 1u);
  EXPECT_EQ(prune.model.spots[0].at_m, 2000);
}

TEST(road_observe, times_the_next_counting_spot) {
  Drive drive;
  drive.learn_spot(100);
  drive.brake_at(4, 3000);  // seen on one lap only: does not count

  std::optional<double> in = drive.at(4, 4950, 180, 0).brake_in_s;  // 150 m at 50 m/s
  ASSERT_TRUE(in);
  EXPECT_DOUBLE_EQ(*in, 3.0);
  in = drive.at(4, 2000, 180, 0).brake_in_s;  // the one-lap spot is passed over
  ASSERT_TRUE(in);
  EXPECT_DOUBLE_EQ(*in, 3100.0 / 50);

  // 20 m past the spot: at it when not braking yet; braking, the next is a lap on.
  EXPECT_EQ(drive.at(5, 120, 180, 0).brake_in_s, 0.0);
  in = drive.at(5, 120, 180, 0.6).brake_in_s;
  ASSERT_TRUE(in);
  EXPECT_DOUBLE_EQ(*in, 4980.0 / 50);

  EXPECT_EQ(drive.at(5, 2000, 29, 0).brake_in_s, std::nullopt);  // too slow to time

  Drive fresh;
  fresh.brake_at(3, 100);
  EXPECT_EQ(fresh.at(3, 4950, 180, 0).brake_in_s, std::nullopt);  // no spot counts yet
}

TEST(road_observe, busy_and_hard_follow_the_inputs_and_the_phase) {
  struct Row {
    SessionPhase phase;
    double speed_kmh;
    double brake;
    double steering;
    bool busy;
    bool hard;
  };
  const Row rows[] = {
      {SessionPhase::green, 80, 0, 0.35, true, false},
      {SessionPhase::green, 80, 0, -0.4, true, false},
      {SessionPhase::green, 80, 0.15, 0, true, false},
      {SessionPhase::green, 80, 0.5, 0, true, true},
      {SessionPhase::green, 80, 0.14, 0.34, false, false},
      {SessionPhase::green, 4, 0.9, 1.0, false, false},  // standing
      {SessionPhase::full_course_yellow, 80, 0.6, 0, true, true},
      {SessionPhase::formation, 80, 0.6, 1.0, false, false},
      {SessionPhase::grid_walk, 80, 0, 1.0, false, false},
      {SessionPhase::countdown, 80, 0, 1.0, false, false},
      {SessionPhase::before_start, 80, 0, 1.0, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << snapshot::session_phase_word(row.phase) << " " << row.brake
                                    << " " << row.steering);
    Drive drive;
    drive.snap.session.phase = row.phase;
    const RoadNow now = drive.at(3, 1000, row.speed_kmh, row.brake, row.steering);
    EXPECT_EQ(now.busy, row.busy);
    EXPECT_EQ(now.hard, row.hard);
  }

  // The formation lap is still timed.
  Drive formation;
  formation.learn_spot(2000);
  formation.snap.session.phase = SessionPhase::formation;
  const RoadNow now = formation.at(5, 1000, 80, 0, 1.0);
  EXPECT_FALSE(now.busy);
  EXPECT_TRUE(now.brake_in_s);
}

TEST(road_observe, starts_over_on_another_track_or_lap_length) {
  struct Row {
    std::string track;
    double length_m;
    bool kept;
  };
  const Row rows[] = {
      {"Spa", 5000.8, true},  {"Spa", 4999.0, true}, {"Spa", 5002, false},
      {"Spa", 4998.9, false}, {"spa", 5000, false},  // names compare byte for byte
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.track << " " << row.length_m);
    Drive drive;
    drive.learn_spot(850);
    drive.snap.session.track_name = row.track;
    drive.snap.session.track_length_m = row.length_m;
    drive.at(4, 500, 150, 0);
    EXPECT_EQ(drive.model.spots.size(), row.kept ? 1u : 0u);
  }
}

TEST(road_observe, learns_and_times_nothing_off_the_track) {
  struct Row {
    const char* what;
    void (*set)(Drive&);
  };
  const Row rows[] = {
      {"pit lane", [](Drive& d) { d.snap.player->in_pit_lane = true; }},
      {"garage", [](Drive& d) { d.car().in_garage = true; }},
      {"menus", [](Drive& d) { d.snap.session.in_realtime = false; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Drive drive;
    drive.learn_spot(2000);
    drive.at(5, 1960, 150, 0.8);  // braking into the zone
    ASSERT_TRUE(drive.model.braking);
    row.set(drive);
    const RoadNow now = drive.at(5, 1000, 150, 0.8, 1.0);
    EXPECT_EQ(now.brake_in_s, std::nullopt);
    EXPECT_FALSE(now.busy);
    EXPECT_FALSE(now.hard);
    EXPECT_EQ(now.place, 4);
    EXPECT_FALSE(drive.model.braking);
    EXPECT_EQ(drive.model.spots.size(), 1u);  // no spot from this brake
  }

  // An unreadable length stops learning until a real one comes back.
  Drive nan_length;
  nan_length.snap.session.track_length_m = kNan;
  nan_length.at(3, 850, 120, 0.6);
  EXPECT_TRUE(nan_length.model.spots.empty());
  nan_length.snap.session.track_length_m = 5000;
  nan_length.at(3, 950, 120, 0);
  nan_length.at(3, 1000, 120, 0.6);
  EXPECT_EQ(nan_length.model.spots.size(), 1u);

  Drive unknown_length;
  unknown_length.snap.session.track_length_m = 0;
  unknown_length.at(3, 850, 120, 0.6);
  EXPECT_TRUE(unknown_length.model.spots.empty());
}

TEST(road_observe, without_the_player_gives_an_empty_result_and_keeps_the_spots) {
  Drive drive;
  drive.learn_spot(850);
  drive.at(4, 700, 150, 0);
  ASSERT_TRUE(drive.model.now.brake_in_s);
  drive.snap.player.reset();
  const RoadNow now = road_observe(drive.model, drive.snap, true);
  EXPECT_EQ(now, (RoadNow{std::nullopt, std::nullopt, false, false, true}));
  EXPECT_EQ(drive.model.now, now);
  EXPECT_EQ(drive.model.spots.size(), 1u);

  drive.snap.player.emplace();
  drive.car().is_player = false;
  EXPECT_EQ(road_observe(drive.model, drive.snap, false).place, std::nullopt);
  drive.snap.cars.clear();
  EXPECT_EQ(road_observe(drive.model, drive.snap, false).place, std::nullopt);
  EXPECT_EQ(drive.model.spots.size(), 1u);
}

TEST(road_observe, hands_back_the_side_call_and_the_class_place) {
  Drive drive;
  RoadNow now = drive.at(3, 100, 150, 0);
  EXPECT_FALSE(now.side);
  EXPECT_EQ(now.place, 4);
  drive.car().class_place = 0;
  now = road_observe(drive.model, drive.snap, true);
  EXPECT_TRUE(now.side);
  EXPECT_EQ(now.place, std::nullopt);
  EXPECT_EQ(drive.model.now, now);
}

// A scripted stint: 2000 m laps of 40 s (180 km/h), braking hard over the
// first 50 m of two zones; the second zone is given up after lap 3 and the
// player stops in the pits after lap 4.
TEST(road_observe, learns_the_braking_zones_of_a_driven_stint) {
  ScenarioBuilder game(Sim::lmu);
  game.track("Oval", 2000).session(snapshot::SessionKind::practice, 1);
  game.phase(SessionPhase::green);
  game.add_player("Me", {40.0});
  game.pit(0, 4, 20.0);

  RoadModel model;
  std::optional<double> timed_at_600;
  bool timed_in_pits = false;
  for (const ScenarioFrame& f : game.run(320, 0.1)) {
    GameSnapshot snap = f.snapshot;
    const snapshot::CarSnapshot& me = *snapshot::player_car(snap);
    const double d = me.lap_distance_m;
    const bool zone_one = d >= 850 && d < 900;
    const bool zone_two = me.laps <= 3 && d >= 1700 && d < 1750;
    if (snap.player->speed_kmh > 0) snap.player->brake = zone_one || zone_two ? 0.8 : 0.0;
    const RoadNow now = road_observe(model, snap, false);
    if (me.laps == 2 && std::abs(d - 600) < 2.5) timed_at_600 = now.brake_in_s;
    if (snap.player->in_pit_lane && now.brake_in_s) timed_in_pits = true;
  }

  ASSERT_TRUE(timed_at_600);
  EXPECT_NEAR(*timed_at_600, 250.0 / 50, 0.11);  // zone one, 250 m at 50 m/s
  EXPECT_FALSE(timed_in_pits);
  // Zone two was last braked for on lap 3 and is gone by lap 7.
  ASSERT_GE(game.laps(0), 7);
  ASSERT_EQ(model.spots.size(), 1u);
  EXPECT_NEAR(model.spots[0].at_m, 850, 5.0);
  EXPECT_EQ(model.spots[0].laps.size(), 4u);
  EXPECT_EQ(model.spots[0].laps.back(), game.laps(0));
}

}  // namespace
}  // namespace wendivalo::engine

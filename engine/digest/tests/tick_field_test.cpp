#include "engine/digest/tick_field.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;
using snapshot::GameSnapshot;
using snapshot::PitState;
using snapshot::SessionKind;
using snapshot::SessionPhase;

constexpr double kFieldLapM = 5100;

CarSnapshot car(std::int32_t id, std::string class_, std::uint8_t class_place, std::int16_t laps,
                double lap_distance_m) {
  CarSnapshot c;
  c.car_id = id;
  c.driver = "Driver " + std::to_string(id);
  c.class_ = std::move(class_);
  c.class_place = class_place;
  c.laps = laps;
  c.lap_distance_m = lap_distance_m;
  return c;
}

// A race at green: the player (id 0, GT3, P3 of the class, best lap 100 s)
// first, then the given cars.
GameSnapshot race(std::vector<CarSnapshot> others, SessionPhase phase = SessionPhase::green) {
  GameSnapshot snap;
  snap.session.session_kind = SessionKind::race;
  snap.session.phase = phase;
  snap.session.track_length_m = kFieldLapM;
  snap.player.emplace();
  CarSnapshot me = car(0, "GT3", 3, 5, 0);
  me.is_player = true;
  me.best_lap_s = 100.0;
  snap.cars.push_back(me);
  for (CarSnapshot& c : others) snap.cars.push_back(std::move(c));
  return snap;
}

CarSnapshot& me_of(GameSnapshot& snap) { return snap.cars.front(); }

TickView view(const GameSnapshot& snap, double t) {
  const std::optional<TickView> v = tick_view(snap, t);
  EXPECT_TRUE(v);
  return *v;
}

// The field pass as the tick runs it, after the tick time was taken.
void pass(DigestState& state, const GameSnapshot& snap, double t) {
  state.last_tick_at = t;
  tick_field_pass(state, view(snap, t));
}

// The view works the answer out once per car of its field; a car past its
// bits, or a copy from outside the field, is compared as before.
TEST(is_class_rival, the_same_answer_in_the_field_past_its_bits_and_outside_it) {
  std::vector<CarSnapshot> others;
  for (std::int32_t id = 1; id < 140; ++id) {
    others.push_back(car(id, id % 3 == 0 ? "LMP2" : "GT3", 1, 5, 10.0 * id));
  }
  others[40].is_player = true;  // a second player car is never a rival
  const GameSnapshot snap = race(others);
  const TickView v = view(snap, 1.0);
  ASSERT_GT(snap.cars.size(), TickView::kRivalBits);
  for (const CarSnapshot& c : snap.cars) {
    const bool expected = &c != v.me && !c.is_player && c.class_ == "GT3";
    EXPECT_EQ(is_class_rival(c, v), expected) << c.car_id;
    const CarSnapshot copy = c;
    EXPECT_EQ(is_class_rival(copy, v), !copy.is_player && copy.class_ == "GT3") << c.car_id;
  }
}

TEST(tick_traffic_near, other_class_cars_within_60_m_either_way_round_the_line) {
  struct Row {
    double my_m;
    double their_m;
    bool near;
  };
  const Row rows[] = {
      {10, 5051, true},   // 59 m behind across the line
      {5051, 10, true},   // 59 m ahead across the line
      {10, 5049, false},  // 61 m
      {2000, 2060, true}, {2000, 1939, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.my_m << " vs " << row.their_m);
    GameSnapshot snap = race({car(7, "LMP2", 1, 5, row.their_m)});
    me_of(snap).lap_distance_m = row.my_m;
    DigestState state;
    tick_traffic_near(state, view(snap, 10));
    EXPECT_EQ(state.traffic_now,
              row.near ? std::vector<std::int32_t>{7} : std::vector<std::int32_t>{});
  }
}

TEST(tick_traffic_near, counts_each_car_once_a_lap_and_passes_over_some) {
  CarSnapshot pitting = car(8, "LMP2", 2, 5, 20);
  pitting.in_pits = true;
  CarSnapshot retired = car(9, "LMP2", 3, 5, 20);
  retired.status = snapshot::CarStatus::dnf;
  GameSnapshot snap = race({car(7, "LMP2", 1, 5, 30), car(6, "GT3", 2, 5, 30), pitting, retired});
  DigestState state;
  state.last_off = LastOff{9.0, 9.5, "T1", false};
  tick_traffic_near(state, view(snap, 10));
  tick_traffic_near(state, view(snap, 10.1));
  EXPECT_EQ(state.traffic_now, std::vector<std::int32_t>{7});
  EXPECT_EQ(state.traffic_lap_cars, std::vector<std::int32_t>{7});
  EXPECT_EQ(state.traffic_lap_count, 1u);
  EXPECT_TRUE(state.hit_or_off_this_lap);  // the off ended 0.5 s ago

  snap.cars[1].lap_distance_m = 1000;  // gone; 8 out of the pits and near
  snap.cars[3].in_pits = false;
  tick_traffic_near(state, view(snap, 20));
  EXPECT_EQ(state.traffic_now, std::vector<std::int32_t>{8});
  EXPECT_EQ(state.traffic_lap_cars, (std::vector<std::int32_t>{7, 8}));
  EXPECT_EQ(state.traffic_lap_count, 2u);

  // Not at all in the pit lane, under a yellow or outside a race.
  for (int k = 0; k < 3; ++k) {
    GameSnapshot other = snap;
    if (k == 0) other.player->in_pit_lane = true;
    if (k == 1) other.session.phase = SessionPhase::full_course_yellow;
    if (k == 2) other.session.session_kind = SessionKind::practice;
    DigestState fresh;
    tick_traffic_near(fresh, view(other, 20));
    EXPECT_TRUE(fresh.traffic_now.empty()) << k;
  }
}

TEST(tick_yellow_pitters, class_rivals_in_or_entering_the_pits_during_the_yellow) {
  CarSnapshot in_pits = car(1, "GT3", 2, 5, 0);
  in_pits.in_pits = true;
  CarSnapshot entering = car(2, "GT3", 4, 5, 0);
  entering.pit_state = PitState::entering;
  CarSnapshot stopped = car(3, "GT3", 5, 5, 0);
  stopped.pit_state = PitState::stopped;
  CarSnapshot requested = car(4, "GT3", 6, 5, 0);
  requested.pit_state = PitState::requested;
  CarSnapshot other_class = car(5, "LMP2", 1, 5, 0);
  other_class.in_pits = true;
  GameSnapshot snap =
      race({in_pits, entering, stopped, requested, other_class}, SessionPhase::full_course_yellow);
  DigestState state;
  tick_yellow_pitters(state, view(snap, 1));
  EXPECT_EQ(state.fcy_pitters, (std::unordered_set<std::int32_t>{1, 2, 3}));

  snap.session.phase = SessionPhase::green;
  tick_yellow_pitters(state, view(snap, 2));
  EXPECT_TRUE(state.fcy_pitters.empty());
}

TEST(tick_rival_clean_laps, a_dirty_lap_empties_the_list_and_the_next_clean_one_starts_it) {
  GameSnapshot snap = race({car(4, "GT3", 2, 5, 0)});
  CarSnapshot& rival = snap.cars[1];
  DigestState state;
  double t = 0;
  const auto lap_done = [&](double lap_s) {
    rival.last_lap_s = lap_s;
    tick_rival_clean_laps(state, view(snap, t += 1));
  };
  lap_done(100.5);
  lap_done(100.5);  // the same time again is no new lap
  lap_done(101.0);
  EXPECT_EQ(state.rival_clean_laps[4], (std::vector<double>{100.5, 101.0}));

  // An off confirmed half a second before the line.
  t += 50;
  state.rival_offs_confirmed[4] = RivalOff{t - 1.0, t - 0.5, "T3", 1};
  tick_rival_clean_laps(state, view(snap, t));
  lap_done(104.0);
  EXPECT_TRUE(state.rival_clean_laps[4].empty());
  lap_done(100.8);
  EXPECT_EQ(state.rival_clean_laps[4], (std::vector<double>{100.8}));

  // Crossing the line in the pit lane makes this lap and the next dirty.
  rival.in_pits = true;
  lap_done(130.0);
  rival.in_pits = false;
  lap_done(125.0);
  EXPECT_TRUE(state.rival_clean_laps[4].empty());

  // Only the newest 7; lap times of 20 s or less are no laps.
  for (int i = 0; i < 9; ++i) lap_done(100.0 + i);
  lap_done(15.0);
  EXPECT_EQ(state.rival_clean_laps[4], (std::vector<double>{102, 103, 104, 105, 106, 107, 108}));
  EXPECT_EQ(state.rival_last_lap[4], 108.0);
}

TEST(tick_rival_clean_laps, a_yellow_makes_the_lap_dirty) {
  GameSnapshot snap = race({car(4, "GT3", 2, 5, 0)}, SessionPhase::full_course_yellow);
  DigestState state;
  tick_rival_clean_laps(state, view(snap, 1));
  snap.session.phase = SessionPhase::green;
  snap.cars[1].last_lap_s = 100.0;
  tick_rival_clean_laps(state, view(snap, 2));
  EXPECT_TRUE(state.rival_clean_laps[4].empty());
  EXPECT_EQ(state.rival_last_lap[4], 100.0);
}

TEST(tick_field_pass, trails_driver_names_and_the_cars_followed) {
  GameSnapshot snap = race({car(4, "GT3", 2, 5, 510), car(5, "LMP2", 1, 5, 1020)});
  snap.cars[1].driver = "Kim";
  DigestState state;
  pass(state, snap, 0);
  // A race follows the player's class only, the player included.
  EXPECT_EQ(state.trails.size(), 2u);
  ASSERT_TRUE(state.trails.contains(4));
  EXPECT_DOUBLE_EQ(state.trails[4].back().progress, 5.1);
  EXPECT_EQ(state.driver_names.at("Kim"), 4);

  // A car that changes seats under a known name is followed by its new id.
  snap.cars[1].car_id = 14;
  pass(state, snap, 0.1);
  EXPECT_EQ(state.driver_names.at("Kim"), 14);
  snap.cars[1].car_id = 4;

  // Back by half a hundredth: kept; by more than a hundredth: a new trail.
  snap.cars[1].lap_distance_m = 510 - 25.5;
  pass(state, snap, 1);
  EXPECT_EQ(state.trails[4].size(), 2u);
  snap.cars[1].lap_distance_m = 0;
  pass(state, snap, 2);
  ASSERT_EQ(state.trails[4].size(), 1u);
  EXPECT_EQ(state.trails[4].front(), (TrailPoint{2, 5.0}));  // 0 m: exact

  // Samples older than 180 s go.
  for (int s = 3; s <= 200; ++s) pass(state, snap, s);
  EXPECT_EQ(state.trails[4].front().at, 20.0);

  // Outside a race every car.
  snap.session.session_kind = SessionKind::practice;
  pass(state, snap, 201);
  EXPECT_TRUE(state.trails.contains(5));
}

// The field's trails begin in the same tick; were their buffers doubled as
// they filled, every car's trail would be copied in the same tick, again and
// again. Once the tick rate shows, each is sized for the whole 180 s.
TEST(tick_field_pass, trails_are_sized_for_the_kept_stretch_once_the_tick_rate_shows) {
  for (const double step_s : {0.1, 1.0 / 60}) {
    SCOPED_TRACE(step_s);
    std::vector<CarSnapshot> field;
    for (std::int32_t id = 1; id < 20; ++id) field.push_back(car(id, "GT3", 4, 5, 100.0 * id));
    GameSnapshot snap = race(field);
    DigestState state;
    std::vector<std::size_t> sized;
    const int ticks = static_cast<int>(200 / step_s);  // past the 180 s kept
    for (int i = 0; i < ticks; ++i) {
      for (CarSnapshot& c : snap.cars) {
        c.lap_distance_m += 5;
        if (c.lap_distance_m >= kFieldLapM) {
          c.lap_distance_m -= kFieldLapM;
          ++c.laps;
        }
      }
      pass(state, snap, i * step_s);
      if (i == 20) {
        for (const CarSnapshot& c : snap.cars)
          sized.push_back(state.trails[c.car_id].points.capacity());
      }
    }
    for (std::size_t k = 0; k < snap.cars.size(); ++k) {
      const Trail& trail = state.trails[snap.cars[k].car_id];
      EXPECT_GE(sized[k], trail.size());
      EXPECT_EQ(trail.points.capacity(), sized[k]);
    }
  }
}

struct OffFixture {
  GuideCorner corner;
  DigestState state;
  GameSnapshot snap = race({car(4, "GT3", 2, 5, 1500)});

  OffFixture() {
    corner.at = GuideCornerSpan{1000, 1100};
    corner.name = "Curva Uno";
    state.corners.corners = {&corner};
  }
  CarSnapshot& rival() { return snap.cars[1]; }
  void wide(double speed_kmh, double lateral_m, double edge_m) {
    rival().speed_kmh = speed_kmh;
    rival().path_lateral_m = lateral_m;
    rival().track_edge_m = edge_m;
  }
};

TEST(tick_field_pass, simple_edge_rule_finds_offs_at_the_previous_corner) {
  InstalledSwitches s{{"s4.off_edge", false}};
  OffFixture f;
  f.wide(150, -8.5, 7);  // 1.5 m past the edge
  f.rival().lap_distance_m = 1500;
  pass(f.state, f.snap, 10);
  pass(f.state, f.snap, 10.25);
  ASSERT_TRUE(f.state.rival_offs.contains(4));
  EXPECT_EQ(f.state.rival_offs[4], (RivalOff{10, 10.25, "Curva Uno", 1}));
  EXPECT_FALSE(f.state.rival_offs_confirmed.contains(4));
  pass(f.state, f.snap, 10.5);
  EXPECT_EQ(f.state.rival_offs_confirmed[4], (RivalOff{10, 10.5, "Curva Uno", 1}));

  // More than 0.3 s later it is a new off; the confirmed one stays.
  pass(f.state, f.snap, 11);
  EXPECT_EQ(f.state.rival_offs[4], (RivalOff{11, 11, "Curva Uno", 1}));
  EXPECT_EQ(f.state.rival_offs_confirmed[4].started_at, 10.0);

  // Not while slow, not for the player's car, not in the pits or under a yellow.
  OffFixture g;
  g.wide(50, 9, 7);
  pass(g.state, g.snap, 1);
  g.wide(150, 9, 7);
  g.rival().in_pits = true;
  pass(g.state, g.snap, 2);
  g.rival().in_pits = false;
  g.snap.session.phase = SessionPhase::full_course_yellow;
  pass(g.state, g.snap, 3);
  me_of(g.snap).speed_kmh = 150;
  me_of(g.snap).path_lateral_m = 9;
  me_of(g.snap).track_edge_m = 7;
  g.snap.session.phase = SessionPhase::green;
  g.wide(150, 0, 7);
  pass(g.state, g.snap, 4);
  EXPECT_TRUE(g.state.rival_offs.empty());
}

TEST(tick_field_pass, refined_edge_rule_reads_the_edge_of_the_last_100_m) {
  InstalledSwitches s{{"s4.off_edge", true}};
  {
    // A run-off widening from 10 m to 6 m: 8 m out at speed is still on it.
    OffFixture f;
    f.wide(150, 8, 10);
    for (int i = 0; i < 10; ++i) {
      f.rival().lap_distance_m = 1402 + i * 10;
      pass(f.state, f.snap, i * 0.1);
    }
    f.wide(150, 8, 6);
    f.rival().lap_distance_m = 1500;
    pass(f.state, f.snap, 1);
    EXPECT_FALSE(f.state.rival_offs.contains(4));
    EXPECT_EQ(f.state.edge_samples[4].samples.size(), 11u);

    // Slowed down 5 m beyond the widest edge seen, fast a second ago: off,
    // placed at the nearest corner (none within 150 m after Curva Uno).
    f.wide(40, 15.5, 6);
    f.rival().lap_distance_m = 1501;
    pass(f.state, f.snap, 2);
    ASSERT_TRUE(f.state.rival_offs.contains(4));
    EXPECT_EQ(f.state.rival_offs[4].corner, std::nullopt);
    EXPECT_EQ(f.state.edge_samples[4].samples.size(), 11u);  // under 5 m on: no sample
  }
  {
    // A steady edge: 1.5 m past it at speed is off, at the nearest corner.
    OffFixture f;
    f.wide(150, 8.5, 7);
    f.rival().lap_distance_m = 1150;
    pass(f.state, f.snap, 1);
    ASSERT_TRUE(f.state.rival_offs.contains(4));
    EXPECT_EQ(f.state.rival_offs[4].corner, "Curva Uno");
  }
  {
    // Samples older than 100 m go; a car sent back starts a new ring.
    OffFixture f;
    for (int i = 0; i <= 30; ++i) {
      f.rival().lap_distance_m = 1000 + i * 7;
      pass(f.state, f.snap, i * 0.1);
    }
    const auto& ring = f.state.edge_samples[4].samples;
    EXPECT_NEAR(ring.front().distance_m, 5 * kFieldLapM + 1112, 1e-6);
    EXPECT_NEAR(ring.back().distance_m, 5 * kFieldLapM + 1210, 1e-6);
    f.rival().lap_distance_m = 0;
    pass(f.state, f.snap, 4);
    EXPECT_EQ(f.state.edge_samples[4].samples.size(), 1u);
  }
}

TEST(tick_field_pass, pit_entry_gap_is_taken_once_and_dropped_on_leaving) {
  CarSnapshot ahead = car(4, "GT3", 2, 5, 255);  // 0.05 lap ahead: 5 s on a 100 s lap
  ahead.in_pits = true;
  CarSnapshot behind = car(5, "GT3", 5, 4, 5100 - 510);
  behind.in_pits = true;
  CarSnapshot far = car(6, "GT3", 6, 5, 0);  // three places away
  far.in_pits = true;
  GameSnapshot snap = race({ahead, behind, far});
  DigestState state;
  pass(state, snap, 1);
  ASSERT_EQ(state.pit_entry_gaps.size(), 2u);
  EXPECT_NEAR(state.pit_entry_gaps.at(4), 5.0, 1e-9);
  EXPECT_NEAR(state.pit_entry_gaps.at(5), -10.0, 1e-9);

  snap.cars[1].lap_distance_m = 1020;  // moved on in the lane: first value kept
  pass(state, snap, 2);
  EXPECT_NEAR(state.pit_entry_gaps.at(4), 5.0, 1e-9);

  snap.cars[1].in_pits = false;
  snap.cars[2].in_garage = true;
  pass(state, snap, 3);
  EXPECT_TRUE(state.pit_entry_gaps.empty());
}

TEST(tick_field_pass, gap_samples_to_the_class_neighbours) {
  // P2 0.02 lap ahead (2 s), P4 0.03 lap behind (3 s), P5 0.04 behind.
  GameSnapshot snap = race({car(2, "GT3", 2, 5, 102), car(4, "GT3", 4, 4, 5100 - 153),
                            car(5, "GT3", 5, 4, 5100 - 204), car(9, "LMP2", 4, 5, 50)});
  {
    InstalledSwitches s{{"s4.trend_across_passes", true}};
    DigestState state;
    pass(state, snap, 1);
    EXPECT_EQ(state.gap_samples.size(), 3u);
    // The cars behind are sampled negative, so a pass flips the sign.
    for (const auto& [id, gap] : {std::pair{2, 2.0}, {4, -3.0}, {5, -4.0}}) {
      ASSERT_EQ(state.gap_samples[id].size(), 1u) << id;
      EXPECT_EQ(state.gap_samples[id].back().time_s, 1.0);
      EXPECT_NEAR(state.gap_samples[id].back().gap_s, gap, 1e-9) << id;
    }
  }
  {
    InstalledSwitches s{{"s4.trend_across_passes", false}};
    DigestState state;
    pass(state, snap, 1);
    EXPECT_EQ(state.gap_samples.size(), 2u);
    EXPECT_NEAR(state.gap_samples[4].back().gap_s, 3.0, 1e-9);
  }
  {
    // A yellow drops every sample and takes none.
    DigestState state;
    pass(state, snap, 1);
    snap.session.phase = SessionPhase::full_course_yellow;
    pass(state, snap, 2);
    EXPECT_TRUE(state.gap_samples.empty());
  }
}

TEST(tick_field_pass, gap_sample_window_follows_the_newest_lap) {
  struct Row {
    bool per_lap, interval, change;
    std::vector<double> recent_laps;
    double window_s;
  };
  const Row rows[] = {
      {true, false, false, {95, 90}, 95}, {true, true, false, {90}, 365},
      {true, false, true, {90}, 365},     {false, true, true, {90}, 60},
      {true, true, true, {}, 60},         {true, true, true, {18}, 60},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.window_s);
    InstalledSwitches s{{"sk.gap_per_lap", row.per_lap},
                        {"sk.gap_interval", row.interval},
                        {"sk.gap_change", row.change}};
    GameSnapshot snap = race({car(2, "GT3", 2, 5, 102)});
    DigestState state;
    state.recent_laps = row.recent_laps;
    state.gap_samples[2] = {{-1000, 2.0}};
    for (double t : {0.0, row.window_s, row.window_s + 0.5}) pass(state, snap, t);
    EXPECT_EQ(state.gap_samples[2].front().time_s, row.window_s);
    EXPECT_EQ(state.gap_samples[2].size(), 2u);
  }
}

TEST(tick_field_pass, a_confirmed_off_holds_the_samples_for_a_reference_lap) {
  GameSnapshot snap = race({car(2, "GT3", 2, 5, 102)});
  DigestState state;
  pass(state, snap, 1);
  state.rival_offs_confirmed[2] = RivalOff{1.5, 2.0, "T1", 1};
  {
    InstalledSwitches s{{"s4.rate_clean", false}};
    pass(state, snap, 3);
    EXPECT_EQ(state.gap_samples[2].size(), 2u);
  }
  pass(state, snap, 102);  // within 100 s (the best lap) of the off
  EXPECT_TRUE(state.gap_samples[2].empty());
  pass(state, snap, 102.5);
  ASSERT_EQ(state.gap_samples[2].size(), 1u);
  EXPECT_EQ(state.gap_samples[2].front().time_s, 102.5);
}

TEST(tick_field_pass, a_loss_on_the_trail_holds_the_samples) {
  // The rival (P2) drove the stretch from progress 2.00 to 2.05 in 5 s a lap
  // ago and in 10 s now.
  GameSnapshot snap = race({car(2, "GT3", 2, 7, 255)});
  me_of(snap).laps = 7;
  DigestState state;
  Trail& trail = state.trails[2];
  for (int s = 0; s <= 100; ++s) trail.push_back({double(s), 6 + s / 100.0});
  for (int s = 101; s < 110; ++s) trail.push_back({double(s), 7 + (s - 100) / 200.0});

  InstalledSwitches s{{"s4.rate_no_loss", true}};
  pass(state, snap, 110);
  // Ahead: held until its gap (10 s measured) has run out; this tick still counts.
  ASSERT_TRUE(state.gap_holds.contains(2));
  EXPECT_EQ(state.gap_holds[2].fresh, true);
  EXPECT_NEAR(state.gap_holds[2].until, 120, 1e-9);
  ASSERT_EQ(state.gap_samples[2].size(), 1u);
  EXPECT_NEAR(state.gap_samples[2].back().gap_s, 10, 1e-9);

  // Once the loss has left the 10 s window the fresh hold empties the
  // samples once; past `until` they are taken again.
  snap.cars[1].lap_distance_m = 1020;  // 0.01 lap a second since
  pass(state, snap, 125);
  EXPECT_TRUE(state.gap_samples[2].empty());
  EXPECT_FALSE(state.gap_holds[2].fresh);
  snap.cars[1].lap_distance_m = 1071;
  pass(state, snap, 126);
  EXPECT_EQ(state.gap_samples[2].size(), 1u);
}

}  // namespace
}  // namespace wendivalo::engine

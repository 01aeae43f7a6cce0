/*
 * Drives the steps that notice the player's slow-downs, impacts, damage and offs, and the step
 * that turns them into a time cost. A rig holds one snapshot and one digest state: a test edits
 * the snapshot, then runs a single step or the whole sequence at a time it picks. The state
 * carries over from call to call, so the expected values depend on the earlier ticks of the same
 * test and on times that go forward. Cases that need a fresh memory build their own rig.
 */
#include "engine/digest/tick_incidents.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/digest/digest_state.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using snapshot::SessionKind;
using snapshot::SessionPhase;

// The player alone on a 5000 m lap, racing under green on lap 3.
struct Rig {
  DigestState state;
  snapshot::GameSnapshot snap;

  Rig() {
    snap.session.session_kind = SessionKind::race;
    snap.session.phase = SessionPhase::green;
    snap.session.in_realtime = true;
    snap.session.track_length_m = 5000;
    snapshot::CarSnapshot me;
    me.is_player = true;
    me.laps = 3;
    me.class_place = 4;
    me.best_lap_s = 100;
    me.lap_distance_m = 1000;
    snap.cars.push_back(me);
    snap.player.emplace();
    snap.player->speed_kmh = 150;
  }

  snapshot::CarSnapshot& me() { return snap.cars[0]; }
  snapshot::PlayerSnapshot& player() { return *snap.player; }
  // The optional is taken unchecked, so a test has to keep the player and the player's car in the
  // snapshot. The view is built anew for each call because it points into snap.cars.
  TickView view(double t) const { return *tick_view(snap, t); }

  // The incident steps in the tick's order.
  void tick(double t) {
    const TickView v = view(t);
    tick_delta_samples(state, v);
    tick_slow_downs(state, v);
    // The two steps above still see the time of the previous tick in the state; the steps below
    // see this one.
    state.last_tick_at = t;
    tick_race_place_ring(state, v);
    tick_impact_readings(state, v);
    tick_damage_and_hits(state, v);
    tick_player_offs(state, v);
    tick_incident_cost(state, v);
  }

  void wheels_on(std::array<std::uint8_t, 4> surfaces) {
    for (std::size_t w = 0; w < 4; ++w) player().wheels[w].surface = surfaces[w];
  }
};

TEST(tick_slow_downs, counts_one_stop_a_lap_and_none_right_after_an_off) {
  Rig r;
  r.player().speed_kmh = 20;
  tick_slow_downs(r.state, r.view(10));
  tick_slow_downs(r.state, r.view(40));  // a second stop in the same lap
  // Both calls fall in lap 3, so the second stop adds nothing even 30 s later.
  EXPECT_EQ(r.state.lap_incidents, 1u);
  EXPECT_TRUE(r.state.slowed_this_lap);

  // The off ended at 50. A slow-down 3 s later belongs to it and is not counted, while at exactly
  // 5 s it counts as an incident of its own. The lap is marked as slowed in both cases.
  for (const double since_off : {3.0, 5.0}) {
    Rig q;
    q.player().speed_kmh = 20;
    q.state.last_off = LastOff{48, 50, "", false};
    tick_slow_downs(q.state, q.view(50 + since_off));
    EXPECT_EQ(q.state.lap_incidents, since_off < 5 ? 0u : 1u) << since_off;
    EXPECT_TRUE(q.state.slowed_this_lap) << since_off;
  }

  // In the pit lane, on lap 0 or under a yellow a slow car is no incident.
  for (int c = 0; c < 3; ++c) {
    Rig q;
    q.player().speed_kmh = 20;
    if (c == 0) q.player().in_pit_lane = true;
    if (c == 1) q.me().laps = 0;
    if (c == 2) q.snap.session.phase = SessionPhase::full_course_yellow;
    tick_slow_downs(q.state, q.view(10));
    EXPECT_EQ(q.state.lap_incidents, 0u) << c;
    EXPECT_FALSE(q.state.slowed_this_lap) << c;
  }
}

TEST(tick_delta_samples, keeps_30_s_of_samples_while_timed_and_driving) {
  Rig r;
  for (int t = 0; t <= 40; ++t) {
    r.player().delta_best_s = t * 0.1;
    tick_delta_samples(r.state, r.view(t));
  }
  // The sample exactly 30 s old is kept: at t = 40 the ring runs from 10 to 40, which makes 31
  // samples.
  ASSERT_EQ(r.state.delta_ring.size(), 31u);
  // Time 10, lap 3 and the delta of that moment, 10 * 0.1 = 1.0.
  EXPECT_EQ(r.state.delta_ring.front(), (DeltaSample{10, 3, 1.0}));

  for (int c = 0; c < 3; ++c) {
    Rig q;
    if (c == 0) q.me().best_lap_s.reset();
    if (c == 1) q.player().in_pit_lane = true;
    if (c == 2) q.snap.session.in_realtime = false;
    tick_delta_samples(q.state, q.view(1));
    EXPECT_TRUE(q.state.delta_ring.empty()) << c;
  }
}

TEST(tick_race_place_ring, waits_8_s_after_the_green_and_keeps_90_s) {
  Rig r;
  for (int t = 100; t <= 300; ++t) tick_race_place_ring(r.state, r.view(t));
  EXPECT_EQ(r.state.race_green_since, 100.0);
  // Both ends count here too: 300 - 90 = 210, so the places from 210 to 300 remain.
  ASSERT_EQ(r.state.race_place_ring.size(), 91u);
  EXPECT_EQ(r.state.race_place_ring.front(), (PlaceSample{210, 4}));

  Rig early;
  for (int t = 100; t <= 108; ++t) tick_race_place_ring(early.state, early.view(t));
  // Green was first seen at 100, so the tick at 108 is the first to leave a sample; the wait ends
  // at exactly 8 s.
  ASSERT_EQ(early.state.race_place_ring.size(), 1u);
  EXPECT_EQ(early.state.race_place_ring.front().at, 108);

  // An unknown place is not a sample.
  r.me().class_place = 0;
  tick_race_place_ring(r.state, r.view(301));
  EXPECT_EQ(r.state.race_place_ring.back().at, 300);

  // A yellow drops the start of the green along with the samples, so the next green has to wait
  // its 8 s again.
  r.snap.session.phase = SessionPhase::full_course_yellow;
  tick_race_place_ring(r.state, r.view(302));
  EXPECT_TRUE(r.state.race_place_ring.empty());
  EXPECT_FALSE(r.state.race_green_since);
}

TEST(tick_impact_readings, groups_impacts_less_than_a_second_apart) {
  Rig r;
  // The game still remembers an impact from before we started: no burst.
  r.player().last_impact_time_s = 40;
  r.player().last_impact_magnitude = 900;
  r.tick(0);
  EXPECT_EQ(r.state.impact_burst.count, 0u);

  r.player().last_impact_time_s = 100;
  r.player().last_impact_magnitude = 300;
  r.tick(10);
  r.tick(10.2);  // the same reading: nothing new
  r.player().last_impact_time_s = 100.5;
  r.player().last_impact_magnitude = 200;
  r.tick(10.5);
  // The readings at 100 and 100.5 join into one burst: peak 300, sum 300 + 200 = 500, last seen at
  // tick 10.5, two impacts.
  EXPECT_EQ(r.state.impact_burst, (ImpactBurstMark{300, 500, 10.5, 2}));
  EXPECT_EQ(r.state.impact_watch, (ImpactWatch{100.5, 10.5, 300}));

  // 1.5 s after the last reading, so a new burst begins instead of a third impact in the old one.
  r.player().last_impact_time_s = 102;
  r.player().last_impact_magnitude = 50;
  r.tick(12);
  EXPECT_EQ(r.state.impact_burst, (ImpactBurstMark{50, 50, 12, 1}));
  // The bigger burst stays the one that goes with a hit.
  EXPECT_EQ(r.state.impact_burst_at_hit, (ImpactBurstMark{300, 500, 10.5, 2}));

  // The peak is carried for 10 s only.
  r.tick(13);
  r.player().last_impact_time_s = 130;
  r.player().last_impact_magnitude = 20;
  r.tick(30);
  // The peak of 300 is long past its 10 s by tick 30, so the new reading of 20 replaces it
  // although it is smaller.
  EXPECT_EQ(r.state.impact_watch->peak, 20);
}

TEST(tick_damage_and_hits, slow_damage_is_no_hit_and_a_rise_within_10_s_extends_the_hit) {
  Rig r;
  r.state.car_condition.vehicle_damage = 0.25;
  r.player().dents = {1, 0, 0, 0, 0, 0, 0, 0};
  r.tick(0);  // found damaged: no hit
  EXPECT_FALSE(r.state.last_hit_at);

  r.player().speed_kmh = 8;
  r.player().dents[1] = 1;
  r.tick(10);
  EXPECT_FALSE(r.state.last_hit_at);
  // The slow dent is still remembered as seen. Otherwise the next tick at speed would take it for
  // fresh damage and report a hit.
  EXPECT_EQ(r.state.damage_seen[1], 1);

  r.player().speed_kmh = 150;
  // The impact comes one tick before the dent shows, and its magnitude must still end up with the
  // hit.
  r.player().last_impact_time_s = 19.9;
  r.player().last_impact_magnitude = 700;
  r.tick(19.9);
  r.player().dents[2] = 2;
  r.tick(20);
  EXPECT_EQ(r.state.last_hit_at, 20.0);
  EXPECT_EQ(r.state.damage_pace.hit_at, 20.0);
  // The state just before the hit includes the dent picked up slowly, but not dents[2], which is
  // the hit itself.
  const std::array<std::uint8_t, 8> before{1, 1, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(r.state.damage_before_hit, before);
  EXPECT_EQ(r.state.hit_impact_peak, 700);
  EXPECT_EQ(r.state.condition_at_hit[0], 0.25);
  EXPECT_FALSE(r.state.condition_at_hit[1]);
  EXPECT_EQ(r.state.impact_burst_at_hit.peak, 700);

  r.player().dents[3] = 1;
  r.tick(25);
  EXPECT_EQ(r.state.last_hit_at, 25.0);
  // The rise at 25 moves last_hit_at only. The start of the hit and the damage before it stay, so
  // the whole hit is measured from one baseline.
  EXPECT_EQ(r.state.damage_pace.hit_at, 20.0);
  EXPECT_EQ(r.state.damage_before_hit, before);

  r.player().dents[4] = 1;
  r.tick(36);  // 11 s after the last rise: a new hit
  EXPECT_EQ(r.state.damage_pace.hit_at, 36.0);
  // The new hit starts from all the damage seen so far, the dent of tick 25 included.
  EXPECT_EQ(r.state.damage_before_hit[3], 1);
  // The impact of 700 is 16 s old by now and must not be credited to this hit.
  EXPECT_EQ(r.state.hit_impact_peak, 0);

  // A repair sets the damage before the next hit.
  r.player().dents = {0, 0, 0, 0, 0, 0, 0, 0};
  r.tick(60);
  EXPECT_EQ(r.state.damage_before_hit, r.player().dents);
}

TEST(tick_player_offs, two_wheels_off_at_speed_start_an_off_that_runs_while_ticks_are_close) {
  InstalledSwitches s{{"s4.off_edge", true}};
  const GuideCorner arena{GuideCornerSpan{900, 1100}, "Arena", "1", "slow", true, false};
  Rig r;
  r.state.corners.corners = {&arena};
  // One wheel off is not enough; the off starts below, with the second.
  r.wheels_on({2, 0, 0, 0});
  tick_player_offs(r.state, r.view(10));
  EXPECT_FALSE(r.state.last_off);

  r.wheels_on({2, 2, 0, 0});
  tick_player_offs(r.state, r.view(11));
  EXPECT_EQ(r.state.last_off, (LastOff{11, 11, "Arena", false}));
  r.wheels_on({2, 3, 0, 0});
  // Each tick is 0.9 s after the one before. The limit of 1 s runs from the off's latest tick, not
  // its start, so the off can last 1.8 s and still be one.
  tick_player_offs(r.state, r.view(11.9));
  r.wheels_on({2, 2, 0, 0});
  tick_player_offs(r.state, r.view(12.8));  // serious stays with the off
  EXPECT_EQ(r.state.last_off, (LastOff{11, 12.8, "Arena", true}));
  EXPECT_EQ(r.state.lap_incidents, 1u);

  // More than 1 s later: a new off, placed by the switch.
  r.me().lap_distance_m = 1500;
  tick_player_offs(r.state, r.view(14));
  // The car is 400 m past the end of Arena, too far for the nearest-corner rule, so the off has no
  // corner name. With the switch off, the check below gets the previous corner however far back it
  // is.
  EXPECT_EQ(r.state.last_off, (LastOff{14, 14, "", false}));
  EXPECT_EQ(r.state.lap_incidents, 2u);
  {
    InstalledSwitches previous{{"s4.off_edge", false}};
    tick_player_offs(r.state, r.view(20));
    EXPECT_EQ(r.state.last_off->corner, "Arena");
  }

  // Outside a race, at 60 km/h or in the pit lane: no off.
  for (int c = 0; c < 3; ++c) {
    Rig q;
    q.wheels_on({4, 4, 4, 4});
    if (c == 0) q.snap.session.session_kind = SessionKind::practice;
    if (c == 1) q.player().speed_kmh = 60;
    if (c == 2) q.player().in_pit_lane = true;
    tick_player_offs(q.state, q.view(10));
    EXPECT_FALSE(q.state.last_off) << c;
  }
}

TEST(tick_incident_cost, costs_against_the_lap_baseline_and_carries_into_the_next_lap) {
  InstalledSwitches s{{"s2.incident_cost", true}, {"s3.trend_own_loss", false}};
  Rig r;
  r.me().laps = 7;
  // A quiet lap before the hit gives the baseline, the lowest delta of the lap so far.
  r.player().delta_best_s = -0.3;
  r.tick(100);
  r.tick(101);
  EXPECT_FALSE(r.state.incident);

  r.player().delta_best_s = -0.1;
  r.player().dents[0] = 3;  // a hit
  r.tick(102);
  ASSERT_TRUE(r.state.incident);
  EXPECT_TRUE(r.state.incident->hit);
  EXPECT_TRUE(r.state.incident->base_found);
  // The baseline is the earlier -0.3, not the -0.1 of the hit tick, so time lost in the hit itself
  // is part of the cost.
  EXPECT_DOUBLE_EQ(r.state.incident->base_delta, -0.3);
  EXPECT_EQ(r.state.last_incident_at, 102.0);

  r.player().delta_best_s = 1.9;
  r.tick(105);
  // 1.9 - (-0.3) = 2.2.
  EXPECT_DOUBLE_EQ(r.state.incident->cost, 2.2);
  r.player().delta_best_s = 1.0;
  r.tick(106);  // the cost keeps its largest value
  EXPECT_DOUBLE_EQ(r.state.incident->cost, 2.2);

  // Lap 8: a stop moves the baseline to the new lap's best delta.
  r.me().laps = 8;
  r.player().delta_best_s = 0.5;
  r.tick(108);
  r.player().speed_kmh = 20;
  r.player().delta_best_s = 3.0;
  r.tick(109);
  const IncidentCost& incident = *r.state.incident;
  EXPECT_EQ(incident.lap, 8);
  EXPECT_DOUBLE_EQ(incident.base_delta, 0.5);
  EXPECT_DOUBLE_EQ(incident.carry, 2.2);
  // The 2.2 from lap 7 is carried over and the loss in lap 8 is added: 2.2 + (3.0 - 0.5) = 4.7. It
  // remains the incident that started at 102.
  EXPECT_DOUBLE_EQ(incident.cost, 4.7);
  EXPECT_TRUE(incident.slow);
  EXPECT_EQ(incident.started_at, 102);
}

TEST(tick_incident_cost, places_lost_right_after_a_pit_visit_start_no_incident) {
  for (const bool pitted : {false, true}) {
    Rig r;
    r.me().class_place = 3;
    for (int t = 0; t <= 40; ++t) r.tick(t);
    if (pitted) {
      r.player().in_pit_lane = true;
      r.tick(41);
      // The pit lane empties the places, so third place is forgotten and the ring starts again on
      // track. Without that, the drop to fifth at 50 would look like places lost on the road.
      EXPECT_TRUE(r.state.place_ring.empty());
      r.player().in_pit_lane = false;
    }
    r.tick(45);
    r.me().class_place = 5;
    r.tick(50);
    EXPECT_EQ(r.state.incident.has_value(), !pitted) << pitted;
    if (!pitted) {
      EXPECT_TRUE(r.state.incident->places_checked);
      EXPECT_EQ(r.state.incident->best_place, 3);
      // Lost places alone are enough to open an incident; neither a hit nor a slow-down is needed.
      EXPECT_FALSE(r.state.incident->hit || r.state.incident->slow);
    }
  }
}

TEST(tick_incident_cost, stops_tracking_without_its_switches_or_after_the_finish) {
  const auto check = [](Rig& r, const char* what) {
    // A slow car would normally open an incident, so this shows that tracking has really stopped.
    // The ring must also be emptied, not just left as it was.
    r.player().speed_kmh = 20;
    r.tick(21);
    EXPECT_TRUE(r.state.place_ring.empty()) << what;
    EXPECT_FALSE(r.state.incident) << what;
    // The damage and impact memory is kept all the same.
    EXPECT_EQ(r.state.impact_clock_prev, 0.0) << what;
  };
  {
    InstalledSwitches off{{"s2.incident_cost", false}, {"s3.trend_own_loss", false}};
    Rig r;
    for (int t = 0; t <= 20; ++t) r.tick(t);
    EXPECT_TRUE(r.state.place_ring.empty());
    check(r, "switches off");
  }
  Rig r;
  for (int t = 0; t <= 20; ++t) r.tick(t);
  // Makes sure there is something to clear, or the check after the finish would prove nothing.
  EXPECT_FALSE(r.state.place_ring.empty());
  r.snap.session.phase = SessionPhase::checkered;
  // Set by hand, as the rig's tick runs only the incident steps.
  r.state.finished = true;
  check(r, "finished");
}

}  // namespace
}  // namespace wendivalo::engine

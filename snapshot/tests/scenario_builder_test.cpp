/*
 * Drives ScenarioBuilder through scripted sessions and compares the snapshots with results worked
 * out by hand from lap times, track length and fuel use. Each test sets up its own field, moves it
 * with run or step, and reads the returned frames or snapshot(). session() leaves the phase at
 * before_start, in which cars stand still, so the tests that race after it set green next; those
 * that move the field without calling session() rely on the builder's green start.
 */
#include "snapshot/testing/scenario_builder.h"

#include <gtest/gtest.h>

namespace wendivalo::snapshot::testing {
namespace {

TEST(scenario_builder, cars_lap_in_their_own_times_and_are_placed_by_class) {
  ScenarioBuilder race(Sim::lmu);
  race.track("Spa", 7004).session(SessionKind::race, 1).phase(SessionPhase::green);
  race.add_player("Me", {130.0});
  race.add_car("Ann", {110.0, 112.0}, "LMP2");
  race.add_car("Bo", {129.0});
  // After 400 s Ann has finished laps of 110 + 112 + 110 = 332 s, Bo 3 * 129 = 387 s and Me 3 *
  // 130 = 390 s. With three laps each, the order comes from the distance into the fourth.
  const std::vector<ScenarioFrame> frames = race.run(400, 0.1);
  ASSERT_EQ(frames.size(), 4000u);
  EXPECT_NEAR(frames.back().t, 1'700'000'400.0, 1e-3);
  const GameSnapshot& snap = frames.back().snapshot;
  EXPECT_NEAR(snap.session.time_s, 400, 1e-6);
  EXPECT_TRUE(snap.multi_class);

  ASSERT_EQ(snap.cars.size(), 3u);  // leader first
  EXPECT_EQ(snap.cars[0].driver, "Ann");
  EXPECT_EQ(snap.cars[0].laps, 3);
  EXPECT_NEAR(*snap.cars[0].last_lap_s, 110.0, 1e-6);  // the third lap
  EXPECT_NEAR(*snap.cars[0].best_lap_s, 110.0, 1e-6);
  EXPECT_EQ(snap.cars[1].driver, "Bo");
  EXPECT_EQ(snap.cars[1].place, 2);
  EXPECT_EQ(snap.cars[1].class_place, 1);
  const CarSnapshot* me = player_car(snap);
  ASSERT_NE(me, nullptr);
  EXPECT_EQ(me->place, 3);
  EXPECT_EQ(me->class_place, 2);
  EXPECT_EQ(me->laps, 3);
  EXPECT_GT(me->time_behind_next_s, 0);

  ASSERT_TRUE(snap.player);
  EXPECT_EQ(snap.player->lap_number, 4);
  EXPECT_NEAR(snap.player->lap_start_s, 390.0, 1e-6);
  EXPECT_NEAR(snap.player->elapsed_s, 400.0, 1e-6);
  EXPECT_NEAR(snap.player->speed_kmh, 7004 / 130.0 * 3.6, 1e-9);
  // That is 3.08 laps at 2.5 each, which leaves about 52.3 of the default 60.
  EXPECT_NEAR(snap.player->fuel, 60 - 2.5 * 400 / 130.0, 1e-6);
}

TEST(scenario_builder, slow_stretches_change_the_speed_but_not_the_lap_times) {
  ScenarioBuilder race(Sim::lmu);
  race.track("Spa", 1000).slow_stretches({{100, 200, 0.5}, {600, 800, 0.25}});
  race.session(SessionKind::race, 1).phase(SessionPhase::green);
  race.add_player("Me", {100.0});
  race.fuel(60, 2);
  // 1000 m at full pace plus 100 + 600 m for the stretches: 17 m/s off them.
  race.run(2, 0.5);
  EXPECT_NEAR(race.snapshot().player->speed_kmh, 17 * 3.6, 1e-9);
  race.run(6, 0.5);  // 8 s: 100 m at 17 m/s, then 18 m at 8.5 m/s
  // The edge at 100 m is reached after 100 / 17 = 5.88 s, inside the step from 5.5 to 6 s. An
  // exact 118 m therefore needs the speed to change within a step, not just between steps.
  EXPECT_NEAR(race.snapshot().cars[0].lap_distance_m, 118, 1e-9);
  EXPECT_NEAR(race.snapshot().player->speed_kmh, 8.5 * 3.6, 1e-9);
  race.run(297, 0.1);  // 305 s: three laps, each of 100 s
  const GameSnapshot snap = race.snapshot();
  EXPECT_EQ(snap.cars[0].laps, 3);
  EXPECT_NEAR(*snap.cars[0].last_lap_s, 100.0, 1e-6);
  EXPECT_NEAR(snap.player->lap_start_s, 300.0, 1e-6);
  // Fuel goes by distance, not time: 85 of 1000 m uses 0.17, where 5 of 100 s would give 0.1.
  EXPECT_NEAR(snap.player->fuel, 60 - 2 * 3 - 2 * 85 / 1000.0, 1e-6);  // 5 s: 85 m

  race.sector_yellow(2, true);
  EXPECT_EQ(race.snapshot().session.sector_flags, (std::array<std::int8_t, 3>{0, 1, 0}));
  race.sector_yellow(2, false);
  EXPECT_EQ(race.snapshot().session.sector_flags, (std::array<std::int8_t, 3>{}));
}

TEST(scenario_builder, a_pit_visit_stops_the_car_on_the_line_and_fills_the_tank) {
  ScenarioBuilder b(Sim::iracing);
  b.add_player("Me", {100.0});
  b.fuel(20, 3).pit(0, 2, 30.0);
  b.run(199, 0.5);
  EXPECT_EQ(b.snapshot().cars[0].pit_state, PitState::entering);
  b.run(11, 0.5);  // 210 s: crossed at 200, stopped
  GameSnapshot snap = b.snapshot();
  EXPECT_EQ(snap.cars[0].pit_state, PitState::stopped);
  EXPECT_TRUE(snap.cars[0].in_pits);
  EXPECT_EQ(snap.cars[0].speed_kmh, 0);
  // Two laps at 3 each are gone from the 20, and 10 s into the stop the tank is not yet filled;
  // the check at 230.5 s finds it full less half a second of driving.
  EXPECT_NEAR(snap.player->fuel, 14, 1e-9);
  b.run(20.5, 0.5);  // 230.5 s: left the box at 230
  snap = b.snapshot();
  EXPECT_EQ(snap.cars[0].pit_state, PitState::exiting);
  EXPECT_EQ(snap.cars[0].pit_stops, 1);
  EXPECT_NEAR(snap.player->fuel, 20 - 3 * 0.5 / 100, 1e-9);
  b.run(100, 1.0);
  // The third lap runs from the crossing at 200 s to 200 + 30 + 100 = 330 s, in the middle of the
  // last step, so the crossing has to be timed within the step.
  EXPECT_NEAR(*b.snapshot().cars[0].last_lap_s, 130.0, 1e-6);  // the lap with the stop
}

TEST(scenario_builder, a_flashback_puts_the_field_back_and_raises_the_f1_marker) {
  ScenarioBuilder b(Sim::f1);
  b.session(SessionKind::race, 1).phase(SessionPhase::green);
  b.add_player("Me", {80.0});
  b.add_car("Kim", {79.0});
  b.run(85.3, 0.1);
  // Taken at 85.3 s, before the flashback. Its lap count, checked further down, shows that the 0
  // laps afterwards come from going back.
  const GameSnapshot earlier = [&] {
    ScenarioBuilder copy = b;
    return copy.snapshot();
  }();
  const double t_before = b.now();
  b.flashback(7.25);
  GameSnapshot snap = b.snapshot();
  EXPECT_NEAR(snap.session.time_s, 78.05, 1e-6);
  EXPECT_EQ(b.now(), t_before);  // the caller's clock never goes back
  ASSERT_TRUE(snap.session.flashback);
  EXPECT_NEAR(snap.session.flashback->to_time_s, 78.05, 1e-6);
  EXPECT_NEAR(snap.session.flashback->from_time_s, 85.3, 1e-6);
  EXPECT_EQ(snap.session.flashback->count, 1);
  EXPECT_EQ(player_car(snap)->laps, 0);  // back before the line at 80 s
  // 78.05 s lies between two of the tenths of a second the builder keeps, so a kept state alone
  // cannot match to 1e-6 m; the field has to be moved on from it.
  EXPECT_NEAR(player_car(snap)->lap_distance_m, 5793 * 78.05 / 80, 1e-6);
  EXPECT_EQ(snap.cars[0].laps, 0);
  EXPECT_GT(player_car(earlier)->laps, 0);

  ScenarioBuilder lmu(Sim::lmu);
  lmu.add_player("Me", {100.0});
  lmu.run(20, 1);
  lmu.flashback(5);
  EXPECT_FALSE(lmu.snapshot().session.flashback);
  EXPECT_NEAR(lmu.session_clock(), 15, 1e-9);
}

TEST(scenario_builder, restarts_and_sessions_follow_each_games_ids) {
  struct Row {
    Sim sim;
    bool id_kept_on_restart;
  };
  for (const Row row : {Row{Sim::lmu, true}, Row{Sim::f1, false}, Row{Sim::iracing, true}}) {
    SCOPED_TRACE(static_cast<int>(row.sim));
    ScenarioBuilder b(row.sim);
    b.add_player("Me", {100.0});
    b.run(150, 1);
    const std::uint64_t id = b.snapshot().session.session_id;
    // The LMU row has id 0, so its id is kept below simply as 0 == 0; the rows that tell more are
    // the new id for F1 and the kept one for iRacing.
    EXPECT_EQ(id != 0, row.sim != Sim::lmu);
    b.restart();
    GameSnapshot snap = b.snapshot();
    EXPECT_EQ(snap.session.phase, SessionPhase::before_start);
    EXPECT_EQ(snap.session.time_s, 0);
    EXPECT_EQ(snap.cars[0].laps, 0);
    EXPECT_EQ(snap.session.session_id == id, row.id_kept_on_restart);
    b.session(SessionKind::qualifying, 2);
    snap = b.snapshot();
    EXPECT_EQ(snap.session.session_kind, SessionKind::qualifying);
    EXPECT_EQ(snap.session.session_number, 2);
    if (row.sim == Sim::f1) {
      // Type 6 is one that snapshot_set_f1_session_number maps to 2, so the scripted type and
      // number agree.
      EXPECT_EQ(snap.session.game_session_type, 6);
      EXPECT_EQ(snapshot_set_f1_session_number(snap).session.session_number, 2);
    }
  }
}

TEST(scenario_builder, game_events_come_once_and_the_player_can_leave) {
  ScenarioBuilder b(Sim::lmu);
  b.add_player("Me", {100.0});
  b.game_event(GameEvent::exit);
  EXPECT_EQ(b.step(0.1).snapshot.events.size(), 1u);
  EXPECT_TRUE(b.step(0.1).snapshot.events.empty());
  b.player_present(false).in_car(false);
  const GameSnapshot snap = b.step(0.1).snapshot;
  EXPECT_FALSE(snap.player);
  // player_car goes by the mark on the car, not by the player part, so the absence of each is
  // checked by itself.
  EXPECT_EQ(player_car(snap), nullptr);
  EXPECT_FALSE(snap.session.in_realtime);
}

}  // namespace
}  // namespace wendivalo::snapshot::testing

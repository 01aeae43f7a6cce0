/*
 * Answers three questions from a DigestState and a GameSnapshot: how many places were lost lately,
 * whether the driver is racing now, and what kind of lap this is. The snapshot supplies session,
 * phase and the player's car, while the state supplies the clock, the ring of places and the
 * remembered lap numbers. The push lap and racing-now answers are tested together, since a push
 * lap switches racing-now off.
 */
#include "engine/digest/racing_now.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/digest/digest_state.h"

namespace wendivalo::engine {
namespace {

using snapshot::GameSnapshot;
using snapshot::SessionKind;
using snapshot::SessionPhase;

TEST(digest_recent_places_lost, against_the_last_place_held_10_s) {
  struct Sample {
    double ago_s;
    std::uint8_t place;
  };
  struct Row {
    const char* name;
    std::vector<Sample> samples;  // oldest first
    std::uint8_t now_place;
    std::uint8_t want;
  };
  // A stay lasts until the first sample of the next place. In the first row P3 runs from 35 to 10
  // s ago and P4 only from 10 to 5, so the loss is 5 - 3 = 2. In worse_within_30_s the last long
  // stay was P6, and 5 is better than that, so nothing was lost.
  const Row rows[] = {
      // P3 for 25 s, P4 for 5 s, now P5: the P4 stay was too short.
      {"p3_p4_p5", {{35, 3}, {20, 3}, {10, 4}, {5, 5}, {0, 5}}, 5, 2},
      {"p4_held", {{35, 3}, {22, 4}, {5, 5}}, 5, 1},
      {"worse_within_30_s", {{25, 3}, {15, 6}, {5, 5}}, 5, 0},
      {"better_only_before_30_s", {{60, 3}, {31, 3}, {29, 5}}, 5, 0},
      {"no_stay_long_enough", {{12, 3}, {8, 4}, {4, 3}, {1, 5}}, 5, 0},
      {"back_from_worse", {{40, 6}, {25, 6}, {12, 4}, {0, 4}}, 5, 0},
      // The newest run counts when it is not the place now.
      {"newest_run_not_now", {{40, 2}, {20, 3}, {0, 3}}, 5, 2},
      {"empty", {}, 5, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DigestState state;
    state.last_tick_at = 1000;
    // Ages are turned into times before the last tick at 1000 s; listing them oldest first keeps
    // the ring in time order.
    for (const Sample& s : row.samples) state.race_place_ring.push_back({1000 - s.ago_s, s.place});
    EXPECT_EQ(digest_recent_places_lost(state, row.now_place), row.want);
  }
}

// The defaults describe a driver on track in a green race, so a table row names only what differs.
struct RacingMoment {
  SessionKind kind = SessionKind::race;
  SessionPhase phase = SessionPhase::green;
  bool in_car = true;
  bool in_garage = false;
  bool start_hold = false;
};

GameSnapshot moment_snapshot(const RacingMoment& m) {
  GameSnapshot snap;
  snap.session.session_kind = m.kind;
  snap.session.phase = m.phase;
  snap.session.in_realtime = m.in_car;
  snap.session.start_hold = m.start_hold;
  snap.player.emplace();
  snapshot::CarSnapshot me;
  me.is_player = true;
  // The lap count of 4 is what the tests match out_lap and cool_lap against.
  me.laps = 4;
  me.in_garage = m.in_garage;
  snap.cars.push_back(me);
  return snap;
}

TEST(digest_racing_now, by_phase_driver_and_start_hold) {
  struct Row {
    RacingMoment m;
    bool want;
  };
  // Being out of the car stops racing under green unless the car is in the garage, and in the
  // formation phase the garage does not help. A start hold works the other way round: it stops the
  // green phase but not the formation.
  const Row rows[] = {
      {{}, true},
      {{.in_car = false}, false},
      {{.in_car = false, .in_garage = true}, true},
      {{.phase = SessionPhase::countdown}, false},
      {{.phase = SessionPhase::formation}, true},
      {{.phase = SessionPhase::formation, .in_car = false, .in_garage = true}, false},
      {{.phase = SessionPhase::checkered}, true},
      {{.phase = SessionPhase::full_course_yellow}, true},
      {{.phase = SessionPhase::before_start}, false},
      {{.phase = SessionPhase::paused}, false},
      {{.start_hold = true}, false},
      {{.phase = SessionPhase::formation, .start_hold = true}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message()
                 << snapshot::session_phase_word(row.m.phase) << " car " << row.m.in_car
                 << " garage " << row.m.in_garage << " hold " << row.m.start_hold);
    EXPECT_EQ(digest_racing_now(DigestState{}, moment_snapshot(row.m)), row.want);
  }
}

TEST(digest_lap_kind_now, out_cool_and_push) {
  GameSnapshot snap = moment_snapshot({.kind = SessionKind::qualifying});
  DigestState state;
  EXPECT_EQ(digest_lap_kind_now(state, snap), "push");
  state.cool_lap = 4;
  EXPECT_EQ(digest_lap_kind_now(state, snap), "cool");
  // Both numbers now match the current lap, and the out lap wins.
  state.out_lap = 4;
  EXPECT_EQ(digest_lap_kind_now(state, snap), "out");
  state.out_lap = 3;
  state.cool_lap = 3;
  // An invalid lap counts as a cool lap even though neither stored number matches lap 4.
  snap.player->lap_invalid = true;
  EXPECT_EQ(digest_lap_kind_now(state, snap), "cool");

  EXPECT_EQ(digest_lap_kind_now(state, moment_snapshot({})), std::nullopt);  // a race
  // Without the player's car in the list there is no lap number to compare, so no kind is given.
  snap.cars.clear();
  EXPECT_EQ(digest_lap_kind_now(state, snap), std::nullopt);
}

TEST(qualifying_push_lap_now, after_the_out_lap_or_15_s_into_a_following_lap) {
  GameSnapshot snap = moment_snapshot({.kind = SessionKind::qualifying});
  DigestState state;
  state.last_tick_at = 500;
  state.lap_started_at = 490;
  state.out_lap = 3;
  // After an out lap the push lap counts at once, here 10 s in, without the 15 s wait.
  state.lap_follows = kLapFollowsOutLap;
  EXPECT_TRUE(qualifying_push_lap_now(state, snap));
  EXPECT_FALSE(digest_racing_now(state, snap));  // no coaching on a push lap

  state.lap_follows = kLapFollowsLap;
  EXPECT_FALSE(qualifying_push_lap_now(state, snap));  // 10 s in
  EXPECT_TRUE(digest_racing_now(state, snap));
  // Exactly 15 s before the tick at 500, so the limit itself already counts.
  state.lap_started_at = 485;
  EXPECT_TRUE(qualifying_push_lap_now(state, snap));

  // The current lap is now the out lap itself, which is never a push lap.
  state.out_lap = 4;
  EXPECT_FALSE(qualifying_push_lap_now(state, snap));
  state.out_lap = 3;
  snap.session.phase = SessionPhase::formation;
  EXPECT_FALSE(qualifying_push_lap_now(state, snap));
  snap.session.phase = SessionPhase::green;
  snap.session.session_kind = SessionKind::practice;
  EXPECT_FALSE(qualifying_push_lap_now(state, snap));
}

}  // namespace
}  // namespace wendivalo::engine

/*
 * Sorts game snapshots into the state words "menus", "over", "garage", "stopped" and "driving". A
 * row starts from a car driving in a green session and names only what differs, and build turns it
 * into a snapshot. Rows that meet two conditions at once pin the order of the rules: menus win
 * over a finished race, a finished race over the garage, and the garage over a pause.
 */
#include "engine/guard/claims/car/driving_state.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace wendivalo::engine {
namespace {

using snapshot::CarStatus;
using snapshot::SessionPhase;

// One player car on track at speed in a green session; rows change one thing.
struct DrivingRow {
  // The rows use designated initializers, which have to follow declaration order, so moving a
  // field can stop them compiling.
  std::string name;
  bool player_car = true;
  SessionPhase phase = SessionPhase::green;
  CarStatus status = CarStatus::running;
  bool in_garage = false;
  bool in_car = true;
  bool telemetry = true;
  double speed_kmh = 120.0;
  std::string want;
};

snapshot::GameSnapshot build(const DrivingRow& row) {
  snapshot::GameSnapshot snap;
  snap.session.phase = row.phase;
  snap.session.in_realtime = row.in_car;
  // Another car goes in ahead of the player's, so taking the first car in the list would give
  // wrong answers. It also keeps the list filled when player_car is false.
  snapshot::CarSnapshot other;
  other.car_id = 1;
  snap.cars.push_back(other);
  snapshot::CarSnapshot me;
  me.is_player = row.player_car;
  me.status = row.status;
  me.in_garage = row.in_garage;
  snap.cars.push_back(me);
  // Without telemetry the player part stays empty, which is not the same as a speed of 0: the
  // first expects "garage", the second "stopped".
  if (row.telemetry) {
    snap.player.emplace();
    snap.player->speed_kmh = row.speed_kmh;
  }
  return snap;
}

TEST(snapshot_driving_state, follows_the_rules_in_order) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The chequered phase alone does not end the session: it also takes being in the garage or out
  // of the car. The speed limit is strict, with 4.9 stopped and 5.0 driving. Not-a-number fails
  // every ordered comparison, so a test for less than 5 does not catch it and the row expects
  // "driving".
  const DrivingRow rows[] = {
      {.name = "on track", .want = "driving"},
      {.name = "no player car", .player_car = false, .want = "menus"},
      {.name = "phase unknown", .phase = SessionPhase::unknown, .want = "menus"},
      {.name = "no player car beats finished",
       .player_car = false,
       .status = CarStatus::finished,
       .want = "menus"},
      {.name = "finished", .status = CarStatus::finished, .want = "over"},
      {.name = "dnf in garage", .status = CarStatus::dnf, .in_garage = true, .want = "over"},
      {.name = "checkered in garage",
       .phase = SessionPhase::checkered,
       .in_garage = true,
       .want = "over"},
      {.name = "checkered out of car",
       .phase = SessionPhase::checkered,
       .in_car = false,
       .want = "over"},
      {.name = "checkered driving", .phase = SessionPhase::checkered, .want = "driving"},
      {.name = "in garage", .in_garage = true, .want = "garage"},
      {.name = "no telemetry", .telemetry = false, .want = "garage"},
      {.name = "out of car", .in_car = false, .want = "garage"},
      {.name = "garage beats paused",
       .phase = SessionPhase::paused,
       .in_garage = true,
       .want = "garage"},
      {.name = "paused at speed", .phase = SessionPhase::paused, .want = "stopped"},
      {.name = "slow", .speed_kmh = 4.9, .want = "stopped"},
      {.name = "exactly 5", .speed_kmh = 5.0, .want = "driving"},
      {.name = "speed not a number", .speed_kmh = nan, .want = "driving"},
      {.name = "red flag, standing",
       .phase = SessionPhase::stopped,
       .speed_kmh = 0.0,
       .want = "stopped"},
  };
  for (const DrivingRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(driving_state_word(snapshot_driving_state(build(row))), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine

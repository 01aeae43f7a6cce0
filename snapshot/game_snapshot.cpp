#include "snapshot/game_snapshot.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace wendivalo::snapshot {
namespace {

// F1 25's session types: 1-3 practice, 4 short practice, 5-7 qualifying,
// 8 short and 9 one-shot qualifying, 10-12 sprint shootout, 13 short and
// 14 one-shot shootout, 15-17 race, 18 time trial.
std::optional<std::int32_t> f1_session_number(std::uint8_t type) {
  if (type >= 1 && type <= 3) return type;
  if (type == 4 || type == 8 || type == 9 || type == 13 || type == 14) return 1;
  if (type >= 5 && type <= 7) return type - 4;
  if (type >= 10 && type <= 12) return type - 9;
  if (type >= 15 && type <= 17) return type - 14;
  return std::nullopt;
}

const CarSnapshot* player_car_walk(const GameSnapshot& snapshot) {
  // Asked some thirty times a step, mostly past much of the field: four cars
  // a turn of the loop spend fewer steps on the loop than on the cars.
  const CarSnapshot* car = snapshot.cars.data();
  const CarSnapshot* const end = car + snapshot.cars.size();
  for (; end - car >= 4; car += 4) {
    if (car[0].is_player) return car;
    if (car[1].is_player) return car + 1;
    if (car[2].is_player) return car + 2;
    if (car[3].is_player) return car + 3;
  }
  for (; car != end; ++car) {
    if (car->is_player) return car;
  }
  return nullptr;
}

thread_local const PlayerCarHeld* held_now = nullptr;

}  // namespace

const CarSnapshot* player_car(const GameSnapshot& snapshot) {
  if (held_now != nullptr && held_now->snapshot == &snapshot) return held_now->car;
  return player_car_walk(snapshot);
}

PlayerCarHeld::PlayerCarHeld(const GameSnapshot& snapshot)
    : snapshot(&snapshot), car(player_car_walk(snapshot)), outer(held_now) {
  held_now = this;
}

PlayerCarHeld::~PlayerCarHeld() { held_now = outer; }

GameSnapshot snapshot_set_f1_session_number(GameSnapshot snapshot) {
  snapshot_number_f1_session(snapshot);
  return snapshot;
}

void snapshot_number_f1_session(GameSnapshot& snapshot) {
  if (snapshot.sim != Sim::f1) return;
  if (const auto number = f1_session_number(snapshot.session.game_session_type)) {
    snapshot.session.session_number = *number;
  }
}

std::optional<int> track_limit_warnings_left(const SessionSnapshot& session,
                                             const PlayerSnapshot& player) {
  const int limit = session.track_limit_penalty_points;
  const int step = session.track_limit_points_per_warning;
  const int points = player.track_limit_points;
  if (limit == 0 || step == 0 || points == 0) return std::nullopt;
  if (points >= limit) return 0;
  return (limit - points + step - 1) / step;
}

std::optional<int> track_limit_warnings_in_all(const SessionSnapshot& session,
                                               const PlayerSnapshot& player) {
  const int limit = session.track_limit_penalty_points;
  const int step = session.track_limit_points_per_warning;
  if (limit == 0 || step == 0 || player.track_limit_points == 0) return std::nullopt;
  return (2 * limit + step) / (2 * step);  // halves round up
}

}  // namespace wendivalo::snapshot

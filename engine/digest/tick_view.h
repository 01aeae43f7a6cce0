// What every step of the digest tick reads about the player and the session,
// worked out once per tick.
#pragma once

#include <cstdint>
#include <optional>

#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

struct TickView {
  const snapshot::GameSnapshot* snapshot = nullptr;
  const snapshot::CarSnapshot* me = nullptr;       // the player's car
  const snapshot::PlayerSnapshot* player = nullptr;  // its telemetry
  double t = 0;       // the engineer's clock
  double lap_m = 0;   // the lap length as the game gives it
  double lap_div = 1;  // max(lap_m, 1), for progress and wrapping
  std::int16_t laps = 0;  // the player's completed laps
  bool race = false;
  bool green = false;
  bool yellow = false;       // full-course yellow
  bool in_pit_lane = false;  // the player
  bool in_pits = false;      // pit lane or garage
  bool racing = false;       // green and out of the pit lane
};

// A car of the player's class (byte for byte) that is not the player's own.
bool is_class_rival(const snapshot::CarSnapshot& car, const TickView& v);

// None without a player car or player telemetry.
std::optional<TickView> tick_view(const snapshot::GameSnapshot& snapshot, double t);

}  // namespace wendivalo::engine

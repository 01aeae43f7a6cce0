// What every step of the digest tick reads about the player and the session,
// worked out once per tick.
#pragma once

#include <bitset>
#include <cstddef>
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
  // Bit i: the snapshot's car i is a class rival, worked out once for the
  // field's first kRivalBits cars (the tick asks of each car several times);
  // `rival_bytes` is how far into the field's storage they reach.
  static constexpr std::size_t kRivalBits = 128;
  std::bitset<kRivalBits> class_rivals;
  std::uintptr_t rival_bytes = 0;
};

// A car of the player's class (byte for byte) that is not the player's own,
// compared when it is not among the view's field's first kRivalBits cars.
bool is_class_rival_compared(const snapshot::CarSnapshot& car, const TickView& v);

inline bool is_class_rival(const snapshot::CarSnapshot& car, const TickView& v) {
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(&car) -
                            reinterpret_cast<std::uintptr_t>(v.snapshot->cars.data());
  if (at < v.rival_bytes) return v.class_rivals[at / sizeof(snapshot::CarSnapshot)];
  return is_class_rival_compared(car, v);
}

// None without a player car or player telemetry.
std::optional<TickView> tick_view(const snapshot::GameSnapshot& snapshot, double t);

}  // namespace wendivalo::engine

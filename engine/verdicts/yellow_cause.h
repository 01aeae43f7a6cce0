// Whether a car can be the cause of a local yellow: slow in the yellow's
// sector, slow for its spot on the lap, and not merely leaving the pits.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/events/speed_profile.h"
#include "snapshot/car_snapshot.h"

namespace wendivalo::engine {

// What the race-event detector knows when it looks for the cause.
struct YellowCauseContext {
  std::uint8_t sector = 0;                // the yellow's sector
  double lap_length_m = 0;
  const SpeedProfile* profile = nullptr;  // null when no learned profile is available
  const std::unordered_map<std::int32_t, double>* pit_left_at = nullptr;  // car id -> time left the pit lane
  double now_s = 0;
  bool settled = false;  // a slowdown must have held for 1 s
  const std::unordered_map<std::int32_t, double>* slow_since = nullptr;  // car id -> first seen slow
};

// True when the car is not the player's, not in the pits or its garage, in the
// yellow's sector, under 80 km/h, below half its spot's usual speed when the
// profile knows the spot, not out of the pit lane less than 10 s ago (with
// s1.yellow_not_pit_exit) and, when a held slowdown is asked, slow for 1 s.
bool events_yellow_not_pit_exit(const YellowCauseContext& context,
                                const snapshot::CarSnapshot& car);

}  // namespace wendivalo::engine

// The braking points the queue review learned on this track, read back: how
// many seconds until the car reaches the next one.
//
//   guard_time_to_next_brake_point(state.lap_points, snap) -> 2.4  (or none)
#pragma once

#include <optional>
#include <span>

#include "engine/guard/review/guard_state.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// None without the player's telemetry or car, without a track length, in the
// pits, below 60 km/h, or with no usable point. A point is usable when seen on
// more than one lap or on this lap or the one before. A point less than 80 m
// behind the car counts as reached now.
std::optional<double> guard_time_to_next_brake_point(std::span<const LapPoint> points,
                                                     const snapshot::GameSnapshot& snapshot);

}  // namespace wendivalo::engine

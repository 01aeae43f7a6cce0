// The fuel (or energy) each lap used, as a steady figure: the median of the
// last five laps that count. A lap that touched the pit lane, ran under a
// yellow, gained fuel or used under half the usual amount does not count.
//
//   rolling_median_push(tracker, 4, 47.2, 0.1, std::nullopt, false)
//     -> {accepted, 2.8} when lap 3 began with 50.0 in the tank
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace wendivalo::engine {

// The lap whose start was read, with the level then (unknown for the first
// lap seen).
struct LapMark {
  std::int16_t lap = 0;
  std::optional<double> level;

  bool operator==(const LapMark&) const = default;
};

// One for fuel and one for energy.
struct LapUseTracker {
  std::optional<LapMark> lap_mark;
  std::vector<double> recent;         // accepted uses, oldest first, at most 5
  std::optional<double> use_per_lap;  // the median, once 2 or more laps count

  bool operator==(const LapUseTracker&) const = default;
};

struct LapUseResult {
  bool accepted = false;
  double use = 0;  // the finished lap's use; 0 when none was measured

  bool operator==(const LapUseResult&) const = default;
};

// Called with every snapshot. `level` is litres of fuel or the energy
// reading; a finished lap counts only when its use is above `min_use`, it is
// not `leave_out_lap` and `leave_out` is false.
LapUseResult rolling_median_push(LapUseTracker& tracker, std::int16_t lap, double level,
                                 double min_use, std::optional<std::int16_t> leave_out_lap,
                                 bool leave_out);

// The same measure without the median: each finished lap that counts weighs
// half against the figure before. `mark` and `per_lap` are the tracker's own
// fields, or another reading's (the tread) kept the same way.
LapUseResult smoothed_use_push(std::optional<LapMark>& mark, std::optional<double>& per_lap,
                               std::int16_t lap, double level, double min_use,
                               std::optional<std::int16_t> leave_out_lap);

}  // namespace wendivalo::engine

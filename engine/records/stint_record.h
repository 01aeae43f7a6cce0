// The current stint as the digest keeps it: when it began and its laps in
// order, for judging whether a long stint is coming apart.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace wendivalo::engine {

struct StintLap {
  double lap_s = 0;
  std::uint32_t offs = 0;  // offs and spins on the lap
  bool counts = false;     // the lap time is a clean, comparable one

  bool operator==(const StintLap&) const = default;
};

struct StintRecord {
  std::optional<double> start_s;  // session seconds; none until the stint has begun
  std::vector<StintLap> laps;

  bool operator==(const StintRecord&) const = default;
};

}  // namespace wendivalo::engine

// Whether a long stint (40 minutes or more, over ten timed laps) is coming
// apart: mistakes piling up in the last five laps, or, in a single-class
// field, lap times scattering against the stint's start.
#pragma once

#include <cstdint>
#include <variant>

#include "engine/records/stint_record.h"

namespace wendivalo::engine {

// The last five timed laps spread at least twice as wide as the first five,
// and by at least 1.2 % of the median lap.
struct StintScattered {
  double spread_recent = 0;  // seconds
  double spread_first = 0;   // seconds
  double minutes = 0;        // stint length

  bool operator==(const StintScattered&) const = default;
};

// Offs and spins in the last five laps: more than one, and at least twice the
// stint's earlier rate.
struct StintMistakes {
  std::uint32_t count = 0;
  double minutes = 0;

  bool operator==(const StintMistakes&) const = default;
};

struct StintNothing {
  bool operator==(const StintNothing&) const = default;
};

using StintConsistency = std::variant<StintNothing, StintScattered, StintMistakes>;

StintConsistency stint_consistency(const StintRecord& stint, double now_s, bool multi_class);

}  // namespace wendivalo::engine

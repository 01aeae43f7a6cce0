// The last hit the car took and what the car looks like after it, as the
// digest gathers them for grading the hit.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace wendivalo::engine {

// The forces of one burst of impacts close together.
struct ImpactBurst {
  double peak_force = 0;
  double force_sum = 0;
  bool hit = false;  // a hit is recorded

  bool operator==(const ImpactBurst&) const = default;
};

struct DamagePicture {
  std::vector<std::uint8_t> dents;     // dent level of each dented panel: 1, or 2 for badly dented
  bool detached = false;               // a part came off
  bool flat = false;                   // a tyre is flat
  std::optional<double> damage_rise;   // how much the car's damage rose, when known

  bool operator==(const DamagePicture&) const = default;
};

}  // namespace wendivalo::engine

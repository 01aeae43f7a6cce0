// What held when the last box call for repairs was said, so that a held
// repair verdict only changes on a new fact (a stop, a new caution state, a
// cost a lap that moved).
#pragma once

#include <optional>
#include <string>

namespace wendivalo::engine {

struct RepairCallMemory {
  std::optional<double> loss_per_lap_s;  // the damage's cost a lap at the call
  std::string caution;                   // the fact `caution` then; empty when absent
  double said_at = 0;                    // the call's session time
  bool pits_passed = false;              // the car has been in the pits since

  bool operator==(const RepairCallMemory&) const = default;
};

}  // namespace wendivalo::engine

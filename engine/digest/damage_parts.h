// The F1 25 aero parts whose damage is worth a word, worst first.
//
//   front left wing 40, rear wing 40, floor 10, sidepod 90, threshold 5
//     -> sidepod 90, front left wing 40, rear wing 40, floor 10
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "snapshot/f1_records.h"

namespace wendivalo::engine {

struct DamagedPart {
  std::string_view name;    // "front left wing", "front right wing", "rear wing", "floor",
                            // "diffuser" or "sidepod"
  std::uint8_t damage = 0;  // percent

  bool operator==(const DamagedPart&) const = default;
};

// The parts damaged strictly above `threshold`, highest damage first; equal
// damage keeps the order of the list above.
std::vector<DamagedPart> aero_damage_parts(const snapshot::F1CarState& car, std::uint8_t threshold);

}  // namespace wendivalo::engine

/*
 * Pairs each damage reading with its spoken name, then filters and sorts the pairs.
 */
#include "engine/digest/damage_parts.h"

#include <algorithm>
#include <array>

namespace wendivalo::engine {

std::vector<DamagedPart> aero_damage_parts(const snapshot::F1CarState& car,
                                           std::uint8_t threshold) {
  // This order decides ties, so moving a row changes which of two equally damaged parts is named
  // first.
  const std::array<DamagedPart, 6> parts = {{
      {"front left wing", car.front_left_wing_damage},
      {"front right wing", car.front_right_wing_damage},
      {"rear wing", car.rear_wing_damage},
      {"floor", car.floor_damage},
      {"diffuser", car.diffuser_damage},
      {"sidepod", car.sidepod_damage},
  }};
  std::vector<DamagedPart> worth;
  for (const DamagedPart& part : parts) {
    if (part.damage > threshold) worth.push_back(part);
  }
  // Stable, because a plain sort could swap equal parts between calls.
  std::stable_sort(worth.begin(), worth.end(),
                   [](const DamagedPart& a, const DamagedPart& b) { return a.damage > b.damage; });
  return worth;
}

}  // namespace wendivalo::engine

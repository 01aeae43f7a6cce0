/*
 * Looks up each reference's driver in the side listing and keeps the reference when one of its
 * codes contradicts the listed side.
 */
#include "engine/guard/answers/answer_guard_records.h"

#include <algorithm>
#include <utility>

namespace wendivalo::engine {

std::vector<SidedDriverReference> answer_guard_collect_records(
    std::vector<DriverReference> references, const std::vector<DriverSide>& sides) {
  std::vector<SidedDriverReference> kept;
  for (DriverReference& reference : references) {
    const auto listed = std::find_if(sides.begin(), sides.end(), [&](const DriverSide& entry) {
      return entry.driver == reference.driver;
    });
    if (listed == sides.end()) continue;
    // With listed side 1, codes {1, 0} are kept because of the 0, while {1, 2} or no codes at all
    // are dropped.
    const bool contradicts =
        std::any_of(reference.codes.begin(), reference.codes.end(),
                    [&](std::uint8_t code) { return code <= 1 && code != listed->side; });
    if (!contradicts) continue;
    // The references came in by value, so their strings can be moved out.
    kept.push_back(SidedDriverReference{std::move(reference.driver), std::move(reference.text),
                                        reference.value, listed->side});
  }
  return kept;
}

}  // namespace wendivalo::engine

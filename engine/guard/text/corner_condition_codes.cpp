#include "engine/guard/text/corner_condition_codes.h"

#include <array>

namespace wendivalo::engine {

std::vector<std::uint8_t> collect_corner_condition_codes(
    std::span<const CornerConditionSample> samples, std::uint64_t corner_key, bool enabled) {
  // Kinds 2 and 4 do not keep their number as a code.
  constexpr std::array<std::uint8_t, 5> kCodes = {0, 1, 4, 3, 5};
  std::vector<std::uint8_t> codes;
  if (!enabled) return codes;
  for (const CornerConditionSample& sample : samples) {
    if (sample.key != corner_key || !sample.kind || *sample.kind >= kCodes.size()) continue;
    if (!(sample.value >= 0.15 && sample.value <= 1.5)) continue;  // NaN fails both
    codes.push_back(kCodes[*sample.kind]);
  }
  return codes;
}

}  // namespace wendivalo::engine

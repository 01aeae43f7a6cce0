// The codes of the corner-condition samples that bear on one corner, as the
// guard's corner checks read them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace wendivalo::engine {

// One corner-condition sample: the corner it is about, its strength and the
// kind of condition (0 to 4), when known.
struct CornerConditionSample {
  std::uint64_t key = 0;
  double value = 0.0;
  std::optional<std::uint8_t> kind;

  bool operator==(const CornerConditionSample&) const = default;
};

// In sample order (repeats kept): the code of each sample of the corner whose
// value lies in 0.15..1.5 (ends included, never NaN) and whose kind is known.
// Kinds 0, 1, 2, 3, 4 give codes 0, 1, 4, 3, 5. Empty when not `enabled`.
std::vector<std::uint8_t> collect_corner_condition_codes(
    std::span<const CornerConditionSample> samples, std::uint64_t corner_key, bool enabled);

}  // namespace wendivalo::engine

#include "engine/verdicts/corner_pass_changes.h"

#include <cmath>
#include <optional>

namespace wendivalo::engine {
namespace {

// Readings are decimals from the server: 4.1 - 4.0 is a hair under 0.1 in
// binary and must still count as a tenth.
constexpr double kDecimalNoise = 1e-9;

PassChange change(const std::optional<double>& from, const std::optional<double>& to,
                  double threshold) {
  if (!from || !to) return {};
  const double delta = *to - *from;
  return {std::fabs(delta) >= threshold - kDecimalNoise, delta};
}

}  // namespace

std::array<PassChange, 5> corner_pass_changes(const CornerPass& a, const CornerPass& b) {
  return {change(a.brake_m, b.brake_m, 10), change(b.min_kmh, a.min_kmh, 3),
          change(a.throttle_m, b.throttle_m, 15), change(b.exit_kmh, a.exit_kmh, 4),
          change(a.s, b.s, 0.1)};
}

}  // namespace wendivalo::engine

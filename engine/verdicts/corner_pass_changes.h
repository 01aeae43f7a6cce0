// Two passes through one corner compared reading by reading: brake point,
// minimum speed, throttle point, exit speed and time through the corner.
// Each reading has its own threshold on the size of the difference; the
// signs differ so that callers word "later", "earlier", "quicker" or
// "slower" from them.
#pragma once

#include <array>

#include "engine/records/history.h"

namespace wendivalo::engine {

struct PassChange {
  bool changed = false;
  double delta = 0;  // meaningless when a pass lacks the reading

  bool operator==(const PassChange&) const = default;
};

// In the order brake point (b - a, 10 m), minimum speed (a - b, 3 km/h),
// throttle point (b - a, 15 m), exit speed (a - b, 4 km/h) and time
// (b - a, 0.1 s). A reading missing from either pass is never changed.
std::array<PassChange, 5> corner_pass_changes(const CornerPass& a, const CornerPass& b);

}  // namespace wendivalo::engine

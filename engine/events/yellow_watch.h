// What the local yellow calls remember from one snapshot to the next.
#pragma once

#include <cstdint>

namespace wendivalo::engine {

// The cause car of the last yellow call.
struct YellowCause {
  bool found = false;
  std::int32_t car_id = 0;
  double t = 0;

  bool operator==(const YellowCause&) const = default;
};

struct YellowWatch {
  YellowCause last_cause;

  bool operator==(const YellowWatch&) const = default;
};

}  // namespace wendivalo::engine

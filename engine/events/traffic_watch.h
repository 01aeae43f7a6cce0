// What the place-change, traffic, blue-flag and faster-class calls remember
// from one snapshot to the next.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace wendivalo::engine {

struct TrafficWatch {
  // When each car was last called slow.
  std::map<std::int32_t, double> slow_called_when;
  // The per-car repeat guard: (car id, kind) to the time of the last call.
  std::map<std::pair<std::int32_t, std::string>, double> recent_calls;

  bool operator==(const TrafficWatch&) const = default;
};

// Forgets what depends on time after a rewind at t: the order of the cars
// ahead, the place-change timer and the cars first seen slow; place changes
// are not judged for a while after t.
void traffic_watch_rewind(TrafficWatch& watch, double t);

}  // namespace wendivalo::engine

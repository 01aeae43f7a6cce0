// The walk over an image's event list shared by the public views and the
// change test, which must not allocate.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "lmu/event_codes.h"

namespace wendivalo::lmu::internal {

// Calls `fn(code)` for each code before the first 16, skipping codes above 16.
template <class Fn>
void walk_events(const EventCodes& codes, Fn&& fn) {
  for (const std::uint32_t code : codes) {
    if (code == kEventListEnd) return;
    if (code < kEventListEnd) fn(code);
  }
}

// Codes that come with every update: update_scoring, update_telemetry, ffb.
inline bool routine_event(std::uint32_t code) { return code == 10 || code == 11 || code == 15; }

struct NotableCodes {
  std::array<std::uint32_t, kEventCount> codes{};
  std::size_t count = 0;

  bool operator==(const NotableCodes& other) const {
    if (count != other.count) return false;
    for (std::size_t i = 0; i < count; ++i) {
      if (codes[i] != other.codes[i]) return false;
    }
    return true;
  }
};

inline NotableCodes notable_codes(const EventCodes& codes) {
  NotableCodes out;
  walk_events(codes, [&](std::uint32_t code) {
    if (!routine_event(code)) out.codes[out.count++] = code;
  });
  return out;
}

}  // namespace wendivalo::lmu::internal

// Small builders of the guard's line records.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/guard/review/radio_levels.h"

namespace wendivalo::engine {

// One topic, inside the levels, at `severity`.
TopicSeverity topic_severity_single(Topic topic, std::uint8_t severity);

// Whether an optional line slot holds nothing.
template <class T>
bool guard_slot_is_vacant(const std::optional<T>& slot) {
  return !slot.has_value();
}

}  // namespace wendivalo::engine

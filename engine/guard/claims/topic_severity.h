// Where a race event stands among the radio topics, and how much it
// matters, so the driver's radio levels can be applied to it; and the small
// builders of the guard's line records.
//
//   event_topic_severity("tyres_worn")     -> {tyres}, inside, 2
//   event_topic_severity("puncture_rear")  -> no topic, outside, 3
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/guard/review/radio_levels.h"

namespace wendivalo::engine {

// One topic, inside the levels, at `severity`.
TopicSeverity topic_severity_single(Topic topic, std::uint8_t severity);

// Whether an optional line slot holds nothing.
template <class T>
bool guard_slot_is_vacant(const std::optional<T>& slot) {
  return !slot.has_value();
}

// From the event's kind alone, matched whole: the urgent kinds (and every
// kind of eight characters or more that begins with "puncture") are said
// whatever the levels at severity 3; an unknown kind has no topic, severity 1.
TopicSeverity event_topic_severity(std::string_view kind);

}  // namespace wendivalo::engine

// Where a radio line stands among the radio topics and how much it matters,
// from its words and claims and from what the line's maker already knew.
//
//   line_topic_severity("Box next lap.", false, {})     -> {strategy}, inside, 3
//   line_topic_severity("He is 0.8 behind", false, {})  -> {near_cars}, inside, 2
//   line_topic_severity("Nice move!", false, {})        -> no topic, inside, 0
#pragma once

#include <span>
#include <string_view>

#include "engine/guard/claims/claim_kinds.h"
#include "engine/guard/review/radio_levels.h"

namespace wendivalo::engine {

// The topics of the given records and of the line's claims and words,
// ascending; severity 3 for a box call, a limiter, must-stop or urgent call,
// heavy damage, the finish, a live penalty or a line that only checks on the
// driver; 0 for move praise alone; 2 for a place change, a gap within a
// second (the first gap said decides), a fight, damage or a rule; else 1.
// The given records raise the severity only when inside the levels; any of
// them outside makes the line outside.
TopicSeverity line_topic_severity(std::string_view text, bool portuguese,
                                  std::span<const TopicSeverity> given);

// The same with the line's claims as claim_kinds_and_first_gap gave them for
// `text`, for a caller that has already classified it.
TopicSeverity line_topic_severity(std::string_view text, bool portuguese,
                                  std::span<const TopicSeverity> given, TextClaimKinds claims);

}  // namespace wendivalo::engine

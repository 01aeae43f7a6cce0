// The drivers the radio named a moment ago (the guard state's
// `proactive_keys`: the name, with when it was said), and the same-driver
// window: how long after naming a rival the engineer waits before a
// proactive line names him again.
//
//   guard_prune_named_drivers(state.proactive_keys, now);
//   guard_driver_named_recently(names, state.proactive_keys, now, yellow, factor, facts)
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/guard/review/radio_levels.h"
#include "engine/guard/review/said_memory.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// Keeps the entries named less than 300 s before `now_s`.
void guard_prune_named_drivers(std::vector<TimedText>& named, double now_s);

// How the driver's overall level stretches the window while "ra.levels" is
// on: 2.5 at only_important, 1.6 at less, 1.0 at normal, 0.5 at more; 1.0
// with the switch off or no level set.
double same_driver_level_factor(const RadioLevels& levels);

// Whether one of the names (compared exactly) was named less than the window
// ago: 300 s under full-course yellow, otherwise the level factor times 45 s
// for the car ahead or behind at 1.5 s or less (gap facts with a decimal
// comma read as a point), or for any car while the rule tag "far_car" is off;
// 120 s for any other car or an unreadable gap.
bool guard_driver_named_recently(std::span<const std::string> names,
                                 std::span<const TimedText> named, double now_s,
                                 bool full_course_yellow, double level_factor, const Facts& facts);

}  // namespace wendivalo::engine

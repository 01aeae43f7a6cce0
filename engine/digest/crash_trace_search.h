// Searches over the crash-cause trace (engine/digest/crash_watch.h).
#pragma once

#include <optional>

#include "engine/digest/crash_watch.h"

namespace wendivalo::engine {

// Some sample with t - 0.6 <= sample t < t had the throttle at 0.5 or more.
bool crash_pedal_before(const CrashTrace& trace, double t);

// The newest sample whose slip was measured and under 10 degrees either way:
// the last moment the car still pointed along its path.
std::optional<CrashSample> crash_last_slow_sample(const CrashTrace& trace);

}  // namespace wendivalo::engine

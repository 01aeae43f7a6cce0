/*
 * Both searches scan the whole trace by sample time or slip, and crash_cause uses them to place
 * the lift and the last straight moment.
 */
#include "engine/digest/crash_trace_search.h"

#include <cmath>
#include <cstddef>

namespace wendivalo::engine {

bool crash_pedal_before(const CrashTrace& trace, double t) {
  for (std::size_t i = 0; i < trace.size(); ++i) {
    const CrashSample& s = trace[i];
    if (s.t >= t - 0.6 && s.t < t && s.throttle >= 0.5) return true;
  }
  return false;
}

std::optional<CrashSample> crash_last_slow_sample(const CrashTrace& trace) {
  // Walks from the newest end; speed plays no part.
  for (std::size_t i = trace.size(); i-- > 0;) {
    const CrashSample& s = trace[i];
    if (s.slip_deg && std::fabs(*s.slip_deg) < 10) return s;
  }
  return std::nullopt;
}

}  // namespace wendivalo::engine

// Timing helpers the benchmarks share: a percentile of per-call times and the
// thread's own CPU clock.
#pragma once

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <vector>

namespace wendivalo::bench {

// The value at fraction `p` (0 to 1) of the values in order; they must not be
// empty.
inline double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

// The thread's own CPU time in microseconds, so a call the machine pre-empts
// is not counted as slow.
inline double thread_cpu_us() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) * 1e-3;
}

}  // namespace wendivalo::bench

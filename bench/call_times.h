// Timing helpers the benchmarks share: a percentile of per-call times, the
// thread's own CPU clock and page faults, and the counters every per-call
// benchmark reports.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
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

// The calling thread's page faults so far: the major ones read the page from
// the disk (code or data the system dropped from memory while unused).
struct Faults {
  long major = 0;
  long minor = 0;
};

inline Faults thread_faults() {
  struct rusage usage {};
  ::getrusage(RUSAGE_THREAD, &usage);
  return {usage.ru_majflt, usage.ru_minflt};
}

// The faults the thread took since `before`.
inline Faults thread_faults_since(const Faults& before) {
  const Faults now = thread_faults();
  return {now.major - before.major, now.minor - before.minor};
}

// The mean, 99th percentile and slowest of the per-call times, and the
// allocations per call under `allocs_name`; the times must not be empty.
inline void report_call_times(benchmark::State& state, const std::vector<double>& calls_us,
                              std::int64_t allocs, const char* allocs_name = "allocs_per_call") {
  double sum = 0;
  for (const double us : calls_us) sum += us;
  state.counters["mean_us"] = sum / static_cast<double>(calls_us.size());
  state.counters["p99_us"] = percentile(calls_us, 0.99);
  state.counters["max_us"] = *std::max_element(calls_us.begin(), calls_us.end());
  state.counters[allocs_name] =
      benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}

}  // namespace wendivalo::bench

// The radio poll's body (the copy under the live status's lock and the
// JSON) on a full live status of 50 lines, 50 withdrawn numbers, two waiting
// lines and a push-to-talk state with its button and 20 dropped numbers.
//
// - `after` = the newest line (the common case, every 100 ms): no line
//   copied; target at most 3 allocations and p99 under 5 µs.
// - `after` = 0 (a page that has nothing yet): all 50 lines; target p99
//   under 50 µs.
// Times per call on the thread's CPU clock, and the lock's hold in wall time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/commands/radio_commands.h"
#include "base/testing/alloc_counter.h"
#include "bench/call_times.h"
#include "bench/full_live_status.h"
#include "collector/status/live_status.h"

namespace {

using namespace wendivalo;

int radio_calls(int n) {
  const char* wanted = std::getenv("WENDIVALO_BENCH_CALLS");
  const int given = wanted ? std::atoi(wanted) : 0;
  return given > 0 ? given : n;
}

void poll_calls(benchmark::State& state, std::uint64_t after) {
  collector::SharedLiveStatus live;
  live.with([](collector::LiveStatus& s) { s = bench::full_status(); });
  std::vector<double> us;
  std::int64_t allocs = 0;
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    const std::int64_t before = base::alloc_count();
    const double start = bench::thread_cpu_us();
    std::string text = app::radio_since_reply(live, after);
    us.push_back(bench::thread_cpu_us() - start);
    allocs += base::alloc_count() - before;
    bytes += text.size();
    benchmark::DoNotOptimize(text);
  }
  bench::report_call_times(state, us, allocs);
  state.counters["p50_us"] = bench::percentile(us, 0.5);
  state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(us.size());
}

void BM_radio_since_newest(benchmark::State& state) {
  poll_calls(state, collector::kRadioLinesKept);
}
BENCHMARK(BM_radio_since_newest)->Iterations(radio_calls(50000))->Unit(benchmark::kMicrosecond);

void BM_radio_since_all_50(benchmark::State& state) { poll_calls(state, 0); }
BENCHMARK(BM_radio_since_all_50)->Iterations(radio_calls(20000))->Unit(benchmark::kMicrosecond);

}  // namespace

// The engineer's step at 10 Hz on the benchmark race (bench_race.h), 40 cars
// at Spa and 104 at Le Mans, each step through the whole collector step as
// the program takes it (the session tracker, the saves under a scratch
// folder, the timeline and the live status) with the race's stops and
// yellows: from the first step of the race, every step is timed on the
// thread's CPU clock; the counters give the median, the 99th percentile and
// the largest step after the first, the first step on its own, and the heap
// allocations of a step on the collector thread (the saves' writer thread
// allocates beside it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/testing/alloc_counter.h"
#include "bench/bench_race.h"
#include "bench/call_times.h"
#include "collector/collector_tick.h"
#include "collector/engineer/engineer.h"
#include "collector/live_status.h"
#include "collector/session_folder.h"
#include "collector/testing/temp_folder.h"

namespace {

using wendivalo::bench::percentile;

using namespace wendivalo;

constexpr double kStepS = 0.1;
constexpr double kStartUnix = 1'700'000'000.0;

void BM_engineer_step(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  const std::string_view track = bench::bench_track_for(cars);
  state.SetLabel(std::string(track));
  bench::BenchRace race = bench::bench_race(cars, snapshot::SessionKind::race, track);
  collector::testing::TempFolder scratch;
  auto folder = std::make_shared<collector::SessionFolder>();
  folder->status = std::make_shared<collector::SharedLiveStatus>();
  folder->start = std::chrono::steady_clock::now();
  collector::EngineerState engineer = collector::engineer_state_new(std::nullopt, "bench", "en");
  engineer.folder = folder;
  engineer.sessions_root = scratch / "sessions";
  std::vector<double> steps_us;
  std::int64_t allocs = 0;
  for (auto _ : state) {
    snapshot::testing::ScenarioFrame f = bench::bench_race_step(race, kStepS);
    const std::int64_t before = base::alloc_count_this_thread();
    const double start = bench::thread_cpu_s();
    collector::collector_tick(engineer, std::move(f.snapshot), f.t, kStartUnix + f.t);
    const double end = bench::thread_cpu_s();
    allocs += base::alloc_count_this_thread() - before;
    steps_us.push_back((end - start) * 1e6);
    state.SetIterationTime(end - start);
  }
  collector::session_saves_finish(engineer);
  const std::vector<double> after_first(steps_us.begin() + 1, steps_us.end());
  state.counters["first_us"] = steps_us.front();
  state.counters["p50_us"] = percentile(after_first, 0.5);
  state.counters["p99_us"] = percentile(after_first, 0.99);
  state.counters["max_us"] = *std::max_element(after_first.begin(), after_first.end());
  state.counters["allocs_per_step"] =
      benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
// An hour of racing: about 28 laps at Spa or 17 at Le Mans, two and a half
// stints and three cautions.
BENCHMARK(BM_engineer_step)
    ->Arg(40)
    ->Arg(104)
    ->Iterations(36000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

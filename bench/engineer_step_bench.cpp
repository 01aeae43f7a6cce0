// The engineer's step (race events, road model, digest tick) at 10 Hz on the
// benchmark race (bench_race.h) with 40 and with 104 cars: from the first
// step of the race, every step is timed on the thread's CPU clock; the
// counters give the median, the 99th percentile and the largest step after
// the first, and the first step on its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/testing/alloc_counter.h"
#include "bench/bench_race.h"
#include "bench/call_times.h"
#include "collector/engineer/engineer.h"

namespace {

using wendivalo::bench::percentile;

using namespace wendivalo;

constexpr double kStepS = 0.1;

void BM_engineer_step(benchmark::State& state) {
  bench::BenchRace race = bench::bench_race(static_cast<int>(state.range(0)));
  collector::EngineerState engineer = collector::engineer_state_new(std::nullopt, "bench", "en");
  std::vector<double> steps_us;
  std::int64_t allocs = 0;
  for (auto _ : state) {
    const snapshot::testing::ScenarioFrame f = bench::bench_race_step(race, kStepS);
    const std::int64_t before = base::alloc_count();
    const double start = bench::thread_cpu_s();
    collector::EngineerStep step = collector::engineer_step(engineer, f.t, f.snapshot);
    const double end = bench::thread_cpu_s();
    allocs += base::alloc_count() - before;
    benchmark::DoNotOptimize(step);
    steps_us.push_back((end - start) * 1e6);
    state.SetIterationTime(end - start);
  }
  const std::vector<double> after_first(steps_us.begin() + 1, steps_us.end());
  state.counters["first_us"] = steps_us.front();
  state.counters["p50_us"] = percentile(after_first, 0.5);
  state.counters["p99_us"] = percentile(after_first, 0.99);
  state.counters["max_us"] = *std::max_element(after_first.begin(), after_first.end());
  state.counters["allocs_per_step"] =
      benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
// An hour of racing: about 28 laps, two and a half stints and three cautions.
BENCHMARK(BM_engineer_step)
    ->Arg(40)
    ->Arg(104)
    ->Iterations(36000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

// One race-event step with every family on, on a warmed-up race
// (bench_race.h) of 20 and 40 cars: time and allocations per snapshot. Only the step is
// timed, on the thread's CPU clock; a step should allocate only for the
// events it returns.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "base/testing/alloc_counter.h"
#include "bench/bench_race.h"
#include "engine/events/event_stream.h"
#include "snapshot/testing/scenario_builder.h"

namespace {

using namespace wendivalo;
using snapshot::testing::ScenarioBuilder;
using snapshot::testing::ScenarioFrame;

constexpr double kStepS = 0.05;
constexpr int kWarmSteps = 4000;  // 200 s: the speed profile is learning

void BM_race_events_step(benchmark::State& state) {
  bench::BenchRace race = bench::bench_race(static_cast<int>(state.range(0)));
  engine::EventDetector detector = engine::events_detector_new(false);
  for (int i = 0; i < kWarmSteps; ++i) {
    const ScenarioFrame f = bench::bench_race_step(race, kStepS);
    engine::race_events_step(detector, f.t, f.snapshot);
  }
  std::int64_t allocs = 0;
  std::int64_t events = 0;
  for (auto _ : state) {
    const ScenarioFrame f = bench::bench_race_step(race, kStepS);
    const std::int64_t before = base::alloc_count();
    const double start = bench::thread_cpu_s();
    std::vector<engine::RaceEvent> out = engine::race_events_step(detector, f.t, f.snapshot);
    const double end = bench::thread_cpu_s();
    allocs += base::alloc_count() - before;
    events += static_cast<std::int64_t>(out.size());
    benchmark::DoNotOptimize(out);
    state.SetIterationTime(end - start);
  }
  state.counters["allocs_per_step"] =
      benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
  state.counters["events_per_step"] =
      benchmark::Counter(static_cast<double>(events), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_race_events_step)->Arg(20)->Arg(40)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

// The facts builder on a warmed-up race (bench_race.h): time and allocations per build with
// 40 cars at Spa and with 104 at Le Mans, in a race and in a practice session (where the run
// facts are built). The digest is ticked between builds so every build sees
// a fresh snapshot; every build goes into the same FactsBuild, as the
// engineer's step builds them; only the build is timed, on the thread's CPU
// clock.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "base/testing/alloc_counter.h"
#include "bench/bench_race.h"
#include "engine/digest/digest_state.h"
#include "engine/digest/digest_tick.h"
#include "engine/digest/facts/build_facts.h"
#include "snapshot/testing/scenario_builder.h"

namespace {

using namespace wendivalo;
using snapshot::testing::ScenarioBuilder;

constexpr double kStepS = 0.1;
constexpr int kWarmTicks = 2000;  // 200 s: two laps done, trails full

using bench::thread_cpu_s;

void run_builds(benchmark::State& state, snapshot::SessionKind kind) {
  const int cars = static_cast<int>(state.range(0));
  bench::BenchRace session = bench::bench_race(cars, kind, bench::bench_track_for(cars));
  engine::DigestState digest;
  for (int i = 0; i < kWarmTicks; ++i) {
    const snapshot::testing::ScenarioFrame f = bench::bench_race_step(session, kStepS);
    engine::digest_tick(digest, f.t, f.snapshot);
  }
  std::int64_t allocs = 0;
  std::int64_t keys = 0;
  engine::FactsBuild build;
  for (auto _ : state) {
    const snapshot::testing::ScenarioFrame f = bench::bench_race_step(session, kStepS);
    engine::digest_tick(digest, f.t, f.snapshot);
    const std::int64_t before = base::alloc_count();
    const double start = thread_cpu_s();
    engine::digest_build_facts_into(build, digest, f.snapshot);
    const double end = thread_cpu_s();
    allocs += base::alloc_count() - before;
    keys += static_cast<std::int64_t>(build.facts.size());
    benchmark::DoNotOptimize(build);
    state.SetIterationTime(end - start);
  }
  state.counters["allocs_per_build"] =
      benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
  state.counters["keys"] =
      benchmark::Counter(static_cast<double>(keys), benchmark::Counter::kAvgIterations);
}

void BM_facts_build_race(benchmark::State& state) {
  run_builds(state, snapshot::SessionKind::race);
}
void BM_facts_build_practice(benchmark::State& state) {
  run_builds(state, snapshot::SessionKind::practice);
}
BENCHMARK(BM_facts_build_race)->Arg(40)->Arg(104)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_facts_build_practice)
    ->Arg(40)
    ->Arg(104)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

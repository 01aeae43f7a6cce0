// The digest's tick at the engineer's 10 Hz in a race (bench_race.h): time
// and allocations per tick in steady state (trails full after 200 s) with 40
// and with 104 cars, and the heap the digest holds after a 24-hour race of 60
// cars on the constant ring, to compare with the figures taken there. The
// snapshots come from the scenario builder between ticks; only the tick is
// timed and counted, on the thread's CPU clock so a busy machine does not
// count against it.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <string>

#include "base/testing/alloc_counter.h"
#include "bench/bench_race.h"
#include "engine/digest/digest_state.h"
#include "engine/digest/digest_tick.h"
#include "snapshot/testing/scenario_builder.h"

namespace {

using namespace wendivalo;
using snapshot::testing::ScenarioBuilder;

constexpr double kStepS = 0.1;
constexpr int kWarmTicks = 2000;  // 200 s: the 180 s trails are full

ScenarioBuilder ring_of(int cars) {
  return bench::bench_ring_session(cars, snapshot::SessionKind::race, {"LMP2", "GT3", "GT3"});
}

using bench::thread_cpu_s;

// Heap bytes in use, the mapped blocks included.
std::int64_t heap_in_use() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
}

void BM_digest_tick(benchmark::State& state) {
  bench::BenchRace race = bench::bench_race(static_cast<int>(state.range(0)));
  engine::DigestState digest;
  for (int i = 0; i < kWarmTicks; ++i) {
    const snapshot::testing::ScenarioFrame f = bench::bench_race_step(race, kStepS);
    engine::digest_tick(digest, f.t, f.snapshot);
  }
  std::int64_t allocs = 0;
  for (auto _ : state) {
    const snapshot::testing::ScenarioFrame f = bench::bench_race_step(race, kStepS);
    const std::int64_t before = base::alloc_count();
    const double start = thread_cpu_s();
    engine::digest_tick(digest, f.t, f.snapshot);
    const double end = thread_cpu_s();
    allocs += base::alloc_count() - before;
    benchmark::DoNotOptimize(digest);
    state.SetIterationTime(end - start);
  }
  state.counters["allocs_per_tick"] =
      benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_digest_tick)->Arg(40)->Arg(104)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Heap growth over a race of `ticks` from a warmed-up builder, with the
// digest ticked on every snapshot or not.
std::int64_t race_heap_growth(std::int64_t ticks, bool with_digest, std::int16_t* player_laps) {
  ScenarioBuilder race = ring_of(60);
  for (int i = 0; i < 7000; ++i)
    benchmark::DoNotOptimize(race.step(kStepS));  // > 10 min of history
  const std::int64_t before = heap_in_use();
  engine::DigestState digest;
  for (std::int64_t i = 0; i < ticks; ++i) {
    const snapshot::testing::ScenarioFrame f = race.step(kStepS);
    if (with_digest) engine::digest_tick(digest, f.t, f.snapshot);
  }
  const std::int64_t grown = heap_in_use() - before;
  benchmark::DoNotOptimize(digest);
  if (player_laps) *player_laps = race.laps(0);
  return grown;
}

// A whole race of the given hours; what the digest holds at its end is the
// heap grown over the race less what the same race grows without a digest
// (the builder's ten minutes of flashback history drift in size). The
// 1-hour race shows how much of the 24-hour figure is growth.
void BM_digest_memory(benchmark::State& state) {
  const std::int64_t ticks = state.range(0) * 3600 * 10;
  for (auto _ : state) {
    std::int16_t laps = 0;
    const std::int64_t builder = race_heap_growth(ticks, false, nullptr);
    const std::int64_t both = race_heap_growth(ticks, true, &laps);
    state.counters["digest_bytes"] = static_cast<double>(both - builder);
    state.counters["builder_drift_bytes"] = static_cast<double>(builder);
    state.counters["player_laps"] = laps;
  }
}
BENCHMARK(BM_digest_memory)
    ->ArgName("hours")
    ->Arg(1)
    ->Arg(24)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

// The lap book's step on every snapshot of the benchmarks' Spa race (40 cars,
// the brake pressed where the player's car slows) at 60 Hz for 15 laps. Each
// call is timed on the thread's CPU clock and its allocations are counted;
// the race's own snapshots are made between the calls and not counted. Target:
// p99 under 2 µs a snapshot, and no allocation on an ordinary step once the
// first lap is filed (a lap's own pass list and a corner name too long for
// the short-text buffer are made once a lap).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "base/testing/alloc_counter.h"
#include "bench/bench_race.h"
#include "bench/call_times.h"
#include "collector/engineer/briefing.h"
#include "collector/engineer/lap_book.h"

namespace {

using namespace wendivalo;

void BM_lap_book_step(benchmark::State& state) {
  constexpr double kHz = 60;
  constexpr double kRaceS = 15 * 140;
  for (auto _ : state) {
    bench::BenchRace race = bench::bench_race(40);
    race.builder.flashback_reach(0);
    bench::BenchPedals pedals;
    collector::BriefingState book;
    std::vector<double> calls_us;
    calls_us.reserve(static_cast<std::size_t>(kRaceS * kHz));
    std::int64_t allocs_after_first = 0;
    std::int64_t steps_after_first = 0;
    std::int64_t steps_allocating = 0;
    std::int64_t laps = 0;
    for (int i = 0; i < static_cast<int>(kRaceS * kHz); ++i) {
      snapshot::testing::ScenarioFrame f = bench::bench_race_step(race, 1 / kHz);
      bench::bench_race_pedals(f.snapshot, pedals);
      const std::int64_t allocs_before = base::alloc_count();
      const double start = bench::thread_cpu_us();
      collector::LapBookStep step = collector::lap_book_step(book, f.t, f.snapshot);
      const double took = bench::thread_cpu_us() - start;
      const std::int64_t allocs = base::alloc_count() - allocs_before;
      benchmark::DoNotOptimize(step);
      calls_us.push_back(took);
      if (laps > 0) {
        allocs_after_first += allocs;
        ++steps_after_first;
        steps_allocating += allocs > 0;
      }
      laps += step.summary.has_value();
    }
    bench::report_call_times(state, calls_us, allocs_after_first, "allocs_after_first_lap");
    state.counters["snapshots"] = static_cast<double>(calls_us.size());
    state.counters["laps_filed"] = static_cast<double>(laps);
    state.counters["steps_after_first_lap"] = static_cast<double>(steps_after_first);
    state.counters["steps_allocating"] = static_cast<double>(steps_allocating);
    state.counters["allocs_per_lap"] =
        laps > 1 ? static_cast<double>(allocs_after_first) / static_cast<double>(laps - 1) : 0;
  }
}
BENCHMARK(BM_lap_book_step)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// The lap book's step on every snapshot of the benchmarks' Spa race (40 cars,
// the brake pressed where the player's car slows) at 60 Hz for 15 laps. Each
// snapshot is stepped as soon as it is made, as the engineer steps one it has
// just read; the call is timed on the steady clock (whose own cost is
// reported beside) and its allocations are counted. Target:
// p99 under 2 µs a snapshot, and no allocation on an ordinary step once the
// first lap is filed (a lap's own pass list and a corner name too long for
// the short-text buffer are made once a lap).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "base/testing/alloc_counter.h"
#include "bench/bench_race.h"
#include "bench/call_times.h"
#include "collector/engineer/briefing.h"
#include "collector/engineer/lap_book.h"

namespace {

using namespace wendivalo;

double now_us() {
  return std::chrono::duration<double, std::micro>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// What a pair of clock readings costs by itself, the least of many.
double clock_pair_us() {
  double least = 1e9;
  for (int i = 0; i < 10000; ++i) {
    const double start = now_us();
    least = std::min(least, now_us() - start);
  }
  return least;
}

void BM_lap_book_step(benchmark::State& state) {
  constexpr double kHz = 60;
  constexpr int kSnapshots = 15 * 140 * 60;
  for (auto _ : state) {
    bench::BenchRace race = bench::bench_race(40);
    race.builder.flashback_reach(0);
    bench::BenchPedals pedals;
    collector::BriefingState book;
    std::vector<double> calls_us;
    calls_us.reserve(kSnapshots);
    double slowest_later_us = 0;
    std::int64_t allocs_after_first = 0;
    std::int64_t steps_allocating = 0;
    std::int64_t first_lap_at = -1;
    std::int64_t laps = 0;
    for (int i = 0; i < kSnapshots; ++i) {
      snapshot::testing::ScenarioFrame f = bench::bench_race_step(race, 1 / kHz);
      bench::bench_race_pedals(f.snapshot, pedals);
      const std::int64_t allocs_before = base::alloc_count();
      const double start = now_us();
      collector::LapBookStep step = collector::lap_book_step(book, f.t, f.snapshot);
      const double took = now_us() - start;
      const std::int64_t allocs = base::alloc_count() - allocs_before;
      benchmark::DoNotOptimize(step);
      calls_us.push_back(took);
      if (laps > 0) {
        allocs_after_first += allocs;
        steps_allocating += allocs > 0;
        slowest_later_us = std::max(slowest_later_us, took);
      }
      if (step.summary && laps++ == 0) first_lap_at = i;
    }
    bench::report_call_times(state, calls_us, allocs_after_first, "allocs_after_first_lap");
    state.counters["clock_pair_us"] = clock_pair_us();
    state.counters["max_after_first_lap_us"] = slowest_later_us;
    state.counters["snapshots"] = kSnapshots;
    state.counters["first_lap_filed_at"] = static_cast<double>(first_lap_at);
    state.counters["laps_filed"] = static_cast<double>(laps);
    state.counters["steps_allocating"] = static_cast<double>(steps_allocating);
    state.counters["allocs_per_lap"] =
        laps > 1 ? static_cast<double>(allocs_after_first) / static_cast<double>(laps - 1) : 0;
  }
}
BENCHMARK(BM_lap_book_step)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// The verdict trackers the digest feeds with every snapshot: the tyre verdict
// over its 10 s window at 60 Hz (six medians of about 600 readings) and the
// per-lap fuel use. Time per snapshot and allocations per snapshot.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "base/testing/alloc_counter.h"
#include "engine/verdicts/lap_use.h"
#include "engine/verdicts/tyre_verdict.h"

namespace {

using namespace wendivalo;

void BM_verdict_tyre_60hz(benchmark::State& state) {
  engine::TyreTracker tracker;
  double t = 0;
  const auto readings = [&t] {
    const double wobble = 3 * std::sin(t);
    return std::array<double, 4>{95 + wobble, 96 - wobble, 90 + wobble, 91};
  };
  for (int i = 0; i < 600; ++i, t += 1.0 / 60) engine::verdict_tyre(tracker, t, readings(), 92);
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    engine::verdict_tyre(tracker, t, readings(), 92);
    benchmark::DoNotOptimize(tracker.verdict);
    t += 1.0 / 60;
  }
  state.counters["allocs_per_snapshot"] = benchmark::Counter(
      double(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_verdict_tyre_60hz);

void BM_rolling_median_push_60hz(benchmark::State& state) {
  // A 90 s lap at 60 Hz burning 3 L: one lap change every 5400 snapshots.
  engine::LapUseTracker tracker;
  std::int64_t tick = 0;
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    const auto lap = static_cast<std::int16_t>(1 + (tick / 5400) % 30000);
    const double level = 100 - 3.0 * static_cast<double>(tick % 162000) / 5400;
    auto r = engine::rolling_median_push(tracker, lap, level, 0.1, std::nullopt, false);
    benchmark::DoNotOptimize(r);
    ++tick;
  }
  state.counters["allocs_per_snapshot"] = benchmark::Counter(
      double(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_rolling_median_push_60hz);

}  // namespace

// The per-snapshot corner trackers of the digest at 60 Hz: the pass cutting
// over three synthetic Spa laps, and the slip watch with the corner names it
// is given. Ticks are built before the loop; both should stay well under a
// microsecond a snapshot and allocate only when a queue or list grows.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "base/testing/alloc_counter.h"
#include "engine/verdicts/corner_lookups.h"
#include "engine/verdicts/corner_passes.h"
#include "engine/verdicts/slip_episodes.h"
#include "engine/verdicts/tests/synthetic_lap.h"

namespace {

using namespace wendivalo;
using namespace wendivalo::engine;

const std::vector<testing::SyntheticTick>& spa_ticks() {
  static const std::vector<testing::SyntheticTick> ticks = [] {
    const testing::SyntheticPlan plan = testing::spa_plan();
    return testing::synthetic_drive({plan, plan, plan}, 1, 0, 0);
  }();
  return ticks;
}

// Replays the laps with the lap number running on, so the book keeps working.
void BM_corner_passes(benchmark::State& state) {
  const auto& ticks = spa_ticks();
  CornerBook book;
  std::size_t i = 0;
  double offset_s = 0;
  std::uint16_t lap_offset = 0;
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    const testing::SyntheticTick& t = ticks[i];
    track_record_corner_passes(book, t.now_s + offset_s, testing::kSpaTrack, testing::kSpaLapM,
                               static_cast<std::uint16_t>(t.lap + lap_offset), t.lap_distance_m,
                               true, true, t.readings);
    benchmark::DoNotOptimize(book);
    if (++i == ticks.size()) {
      i = 0;
      offset_s += ticks.back().now_s - ticks.front().now_s + testing::kTickS;
      lap_offset = static_cast<std::uint16_t>(lap_offset + 3);
    }
  }
  state.counters["allocs_per_snapshot"] = benchmark::Counter(
      double(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_corner_passes);

// The slip watch with the two corner lookups the digest makes for it; the
// front wheels lock under full braking into La Source and the Bus Stop.
void BM_slip_episodes(benchmark::State& state) {
  const auto& ticks = spa_ticks();
  CornerBook book;
  corner_book_set_track(book, testing::kSpaTrack, testing::kSpaLapM);
  std::vector<SlipReadings> readings;
  for (const auto& t : ticks) {
    SlipReadings r{t.readings.speed_kmh, t.readings.brake, t.readings.throttle, 0, {}};
    if (t.readings.brake >= 1 && (t.lap_distance_m < 300 || t.lap_distance_m > 6300)) {
      r.wheel_slip = {-0.3, -0.25, -0.05, -0.05};
    }
    readings.push_back(r);
  }
  SlipTracker tracker;
  std::size_t i = 0;
  double offset_s = 0;
  std::uint16_t lap_offset = 0;
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    const testing::SyntheticTick& t = ticks[i];
    track_passes_new_lap(tracker, t.now_s + offset_s, static_cast<std::uint16_t>(t.lap + lap_offset),
                         true, track_corner_name_near(book, t.lap_distance_m, testing::kSpaLapM),
                         track_previous_corner(book, t.lap_distance_m, testing::kSpaLapM),
                         readings[i]);
    benchmark::DoNotOptimize(tracker);
    if (++i == ticks.size()) {
      i = 0;
      offset_s += ticks.back().now_s - ticks.front().now_s + testing::kTickS;
      lap_offset = static_cast<std::uint16_t>(lap_offset + 3);
    }
  }
  state.counters["allocs_per_snapshot"] = benchmark::Counter(
      double(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_slip_episodes);

}  // namespace

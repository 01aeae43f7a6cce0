// The gap from the car trails as the digest asks it on every tick: the car
// ahead's full 180 s trail at 10 Hz (1800 samples) walked for the place of
// the car behind, when that place lies near the trail's oldest end (the car
// ahead is almost three minutes up the road) and near its newest end.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "base/testing/alloc_counter.h"
#include "engine/digest/digest_gaps.h"
#include "engine/digest/digest_state.h"

namespace {

using namespace wendivalo;

constexpr double kLapM = 5000;
constexpr double kLapS = 200;  // the car ahead's pace: 180 s is 0.9 lap
constexpr int kSamples = 1800;

void count_allocs(benchmark::State& state, std::int64_t before) {
  state.counters["allocs_per_call"] =
      benchmark::Counter(double(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
}

snapshot::CarSnapshot car_at(std::int32_t id, double progress) {
  snapshot::CarSnapshot c;
  c.car_id = id;
  c.laps = static_cast<std::int16_t>(progress);
  c.lap_distance_m = (progress - c.laps) * kLapM;
  c.best_lap_s = kLapS;
  return c;
}

// The car ahead (id 1) started the trail at progress 10.0 and is now at the
// newest sample; `behind_s` says how far back along its trail the player is.
void gap_between(benchmark::State& state, double behind_s) {
  engine::DigestState digest;
  engine::Trail& trail = digest.trails[1];
  for (int i = 0; i < kSamples; ++i) trail.push_back({i * 0.1, 10.0 + i * 0.1 / kLapS});
  digest.last_tick_at = trail.back().at;
  const snapshot::CarSnapshot ahead = car_at(1, trail.back().progress);
  const snapshot::CarSnapshot me = car_at(0, trail.back().progress - behind_s / kLapS);
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    engine::Gap g = engine::digest_gap_between(digest, me, ahead, kLapM);
    benchmark::DoNotOptimize(g);
  }
  count_allocs(state, before);
}

void BM_gap_between_near_oldest(benchmark::State& state) { gap_between(state, 179.0); }
BENCHMARK(BM_gap_between_near_oldest);

void BM_gap_between_near_newest(benchmark::State& state) { gap_between(state, 1.0); }
BENCHMARK(BM_gap_between_near_newest);

}  // namespace

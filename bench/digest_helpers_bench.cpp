// The digest helpers that run on every facts build: a template filled from a
// 400-key facts map (every fact tried over the text), the gap-trend rate of
// one rival over five laps of samples at 10 Hz, and the pit-loss learner fed
// a 40-car field for one tick.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/testing/alloc_counter.h"
#include "engine/verdicts/fact_templates.h"
#include "engine/verdicts/gap_trend.h"
#include "engine/verdicts/pit_loss.h"

namespace {

using namespace wendivalo;

void count_allocs(benchmark::State& state, std::int64_t before) {
  state.counters["allocs_per_call"] = benchmark::Counter(
      double(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
}

void BM_facts_placeholder_map_400_keys(benchmark::State& state) {
  engine::Facts facts;
  for (int i = 0; i < 400; ++i) facts.emplace("fact_key_" + std::to_string(i), "12.5");
  const std::string text =
      "Gap {fact_key_3} to the car ahead, {fact_key_250} laps left, {unknown} stays.";
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    std::string filled = engine::facts_placeholder_map(facts, text);
    benchmark::DoNotOptimize(filled);
  }
  count_allocs(state, before);
}
BENCHMARK(BM_facts_placeholder_map_400_keys);

void BM_gap_trend_per_min(benchmark::State& state) {
  engine::GapSamples samples;
  for (int i = 0; i <= 4500; ++i) samples.push_back({i * 0.1, 2.0 + 0.003 * i * 0.1});
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    auto rate = engine::digest_gap_trend_per_min(90.0, samples);
    benchmark::DoNotOptimize(rate);
  }
  count_allocs(state, before);
}
BENCHMARK(BM_gap_trend_per_min);

void BM_pit_loss_tick_40_cars(benchmark::State& state) {
  std::vector<snapshot::CarSnapshot> cars(40);
  for (int i = 0; i < 40; ++i) {
    cars[i].car_id = i;
    cars[i].class_ = i % 2 ? "GT3" : "LMP2";
    cars[i].speed_kmh = 200;
    cars[i].last_lap_s = 100.0 + i;
  }
  engine::PitLossLearner learner;
  double now = 0;
  engine::digest_update_running_cars(learner, now, cars, false);
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    now += 1.0 / 60;
    engine::digest_update_running_cars(learner, now, cars, false);
  }
  count_allocs(state, before);
}
BENCHMARK(BM_pit_loss_tick_40_cars);

}  // namespace

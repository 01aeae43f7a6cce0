// digest_places_bootstrap per call against the number of cars behind: 2000
// draws with one normal number per car behind, the heaviest item of a facts
// build. Target: under 2 ms with 40 cars.
//
// BM_places_bootstrap_kept: the same with the draws kept from call to call,
// as the facts build keeps them, in a long race's two cases: every gap moves
// a little from one call to the next (`changes` 0), or a car also joins or
// leaves the cars behind at every call (`changes` 1: a stop, a pass), or a
// new stop of the class is measured at every call (`changes` 2); with the
// class's stops of a race's first hour or of a whole 24 hours (`stops`).
//
// BM_places_bootstrap_first: the first call of a new set of kept draws, as
// in the facts build once the class's third stop is measured.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/verdicts/bootstrap.h"

namespace {

using namespace wendivalo;

void BM_places_bootstrap(benchmark::State& state) {
  std::vector<double> gaps;
  for (int i = 0; i < state.range(0); ++i) gaps.push_back(2.0 + 1.5 * i);
  const std::vector<double> lanes{21.0, 22.4, 23.1, 21.8, 22.0};
  const std::vector<double> standing{28.0, 31.5, 29.2, 30.0};
  for (auto _ : state) {
    auto range = engine::digest_places_bootstrap(
        gaps, lanes, engine::StandingTimes{std::span<const double>(standing)});
    benchmark::DoNotOptimize(range);
  }
}
BENCHMARK(BM_places_bootstrap)->ArgName("cars")->Arg(5)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_places_bootstrap_kept(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  const bool count_changes = state.range(1) == 1;
  // Cars 1.5 s apart around the stop's cost, so the noise decides some.
  std::vector<double> all;
  for (int i = 0; i <= cars; ++i) all.push_back(40.0 + 1.5 * i);
  std::vector<double> lanes;
  std::vector<double> standing;
  for (int i = 0; i < state.range(2); ++i) {
    lanes.push_back(20.0 + 0.1 * (i * 37 % 50));
    standing.push_back(25.0 + 0.1 * (i * 53 % 70));
  }
  engine::PlacesDraws kept;
  std::vector<double> gaps;
  long call = 0;
  for (auto _ : state) {
    ++call;
    const int count = count_changes ? cars - static_cast<int>(call % 2) : cars;
    if (state.range(1) == 2) lanes[static_cast<std::size_t>(call) % lanes.size()] += 1e-6;
    const double drift = 0.01 * static_cast<double>(call % 50);
    gaps.clear();
    for (int i = 0; i < count; ++i) gaps.push_back(all[i] + drift);
    auto range = engine::digest_places_bootstrap(
        kept, gaps, lanes, engine::StandingTimes{std::span<const double>(standing)});
    benchmark::DoNotOptimize(range);
  }
}
BENCHMARK(BM_places_bootstrap_kept)
    ->ArgNames({"cars", "changes", "stops"})
    ->ArgsProduct({{7, 40}, {0, 1, 2}, {5, 500}})
    ->Unit(benchmark::kMicrosecond);

void BM_places_bootstrap_first(benchmark::State& state) {
  std::vector<double> gaps;
  for (int i = 0; i < state.range(0); ++i) gaps.push_back(40.0 + 1.5 * i);
  const std::vector<double> lanes{21.0, 22.4, 23.1};
  const std::vector<double> standing{28.0, 31.5, 29.2};
  for (auto _ : state) {
    engine::PlacesDraws kept;
    auto range = engine::digest_places_bootstrap(
        kept, gaps, lanes, engine::StandingTimes{std::span<const double>(standing)});
    benchmark::DoNotOptimize(range);
  }
}
BENCHMARK(BM_places_bootstrap_first)->ArgName("cars")->Arg(7)->Arg(28)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace

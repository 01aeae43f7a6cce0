// digest_places_bootstrap per call against the number of cars behind: 2000
// draws with one normal number per car behind, the heaviest item of a facts
// build. Target: under 2 ms with 40 cars.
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

}  // namespace

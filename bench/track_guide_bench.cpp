// track_guide_corner_at per call, as the event detector asks it: the guide is
// looked up afresh each time, folding the name and every alias. A track near
// the end of the table, one at its start, and a name no guide matches.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>

#include "base/testing/alloc_counter.h"
#include "engine/verdicts/track_guides.h"

namespace {

using namespace wendivalo;

void run(benchmark::State& state, std::string_view track, double lap_m) {
  const std::int64_t before = base::alloc_count();
  double d = 0;
  for (auto _ : state) {
    auto at = engine::track_guide_corner_at(track, lap_m, d, 300);
    benchmark::DoNotOptimize(at);
    d += 37;
    if (d >= lap_m) d -= lap_m;
  }
  state.counters["allocs_per_call"] = benchmark::Counter(
      double(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
}

void BM_corner_at_le_mans(benchmark::State& state) {
  run(state, "Circuit des 24 Heures du Mans - 24 Heures du Mans", 13624);
}
BENCHMARK(BM_corner_at_le_mans);

void BM_corner_at_laguna_seca(benchmark::State& state) {
  run(state, "WeatherTech Raceway Laguna Seca", 3590);
}
BENCHMARK(BM_corner_at_laguna_seca);

void BM_corner_at_unknown_track(benchmark::State& state) {
  run(state, "Unknown Raceway - Long Layout", 4909);
}
BENCHMARK(BM_corner_at_unknown_track);

}  // namespace

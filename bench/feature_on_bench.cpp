// feature_on of a bool switch through the program's registry: with nothing
// installed, and with a 50-entry override set installed. Both run with an
// empty WENDIVALO_FEATURES.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "base/testing/alloc_counter.h"
#include "engine/features/feature_registry.h"

namespace {

using namespace wendivalo;

// A switch in the middle of the table, and the set holding it among 49 others.
constexpr const char* kName = "sk.rules";

engine::Set fifty_flags() {
  engine::Set set;
  set.version = "bench";
  set.flags.emplace(kName, true);
  for (const engine::Feature& row : engine::feature_table()) {
    if (set.flags.size() == 50) break;
    set.flags.emplace(row.name, row.name.size() % 2 == 0);
  }
  return set;
}

void run(benchmark::State& state) {
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    bool on = engine::feature_on(kName);
    benchmark::DoNotOptimize(on);
  }
  state.counters["allocs_per_lookup"] = benchmark::Counter(
      double(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
}

void BM_feature_on_nothing_installed(benchmark::State& state) {
  engine::feature_overrides_install(engine::Set{});
  run(state);
}
BENCHMARK(BM_feature_on_nothing_installed);

void BM_feature_on_fifty_entry_set(benchmark::State& state) {
  engine::feature_overrides_install(fifty_flags());
  run(state);
}
BENCHMARK(BM_feature_on_fifty_entry_set);

}  // namespace

// The corner, aid and tyre checks and rewriters in a row on a three-sentence
// radio line, against a step's facts of about 150 keys with twenty corners:
// the corner-fix list is built once for the facts and kept for the step.
// Time per line (mean, 99th percentile, slowest, on the thread's CPU clock)
// and allocations per line.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/testing/alloc_counter.h"
#include "bench/call_times.h"
#include "engine/guard/claims/tests/corner_claims_chain.h"
#include "engine/guard/claims/tests/corner_facts_fixture.h"
#include "engine/records/facts.h"

namespace {

using wendivalo::bench::percentile;
using wendivalo::bench::thread_cpu_us;

using namespace wendivalo;

constexpr std::string_view kLine =
    "Brake earlier into Moinho, you lose {corner_loss} there. ABS one click up at the "
    "Harbour Hairpin. Left rear at {fl_tyre_c}, the rears are overheating.";
constexpr std::string_view kLinePt =
    "Freia mais cedo no Moinho, você perde {corner_loss} ali. Sobe um clique de ABS no "
    "Harbour Hairpin. Traseiro esquerdo a {fl_tyre_c}, os traseiros tão superaquecendo.";

// The fixture's corners and the rest of a step's facts: gaps, laps, fuel,
// tyres, the field.
engine::Facts step_facts() {
  engine::Facts facts = engine::testing::corner_facts_fixture();
  const char* tyres[] = {"fl", "fr", "rl", "rr"};
  for (int i = 0; i < 4; ++i) {
    const std::string t = tyres[i];
    facts[t + "_tyre_c"] = std::to_string(88 + i * 3);
    facts[t + "_kpa"] = std::to_string(172 + i);
    facts[t + "_wear_pct"] = std::to_string(7 + i);
    facts[t + "_brake_c"] = std::to_string(480 + i * 20);
  }
  facts["tyre_band"] = "window";
  facts["front_tyre_band"] = "window";
  facts["rear_tyre_band"] = "window";
  facts["hottest_tyre_c"] = "97";
  facts["gap_ahead"] = "1.2";
  facts["gap_behind"] = "2.6";
  facts["driver_ahead"] = "Rui Lima";
  facts["driver_behind"] = "Max Ng";
  facts["slip_kind"] = "lock";
  for (int i = 0; facts.size() < 150; ++i)
    facts["reading_" + std::to_string(i)] =
        std::to_string(i * 7 % 113) + "." + std::to_string(i % 10);
  return facts;
}

template <const std::string_view* Line, bool Portuguese>
void BM_corner_claims_chain(benchmark::State& state) {
  const engine::Facts facts = step_facts();
  engine::testing::CornerChainMemory memory;
  const engine::testing::CornerChainOutcome first =
      engine::testing::corner_claims_chain(*Line, facts, Portuguese, memory);
  std::vector<double> calls_us;
  calls_us.reserve(1 << 20);
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    const double start = thread_cpu_us();
    engine::testing::CornerChainOutcome out =
        engine::testing::corner_claims_chain(*Line, facts, Portuguese, memory);
    benchmark::DoNotOptimize(out);
    const double end = thread_cpu_us();
    if (calls_us.size() < calls_us.capacity()) calls_us.push_back(end - start);
  }
  state.counters["allocs_per_call"] =
      benchmark::Counter(double(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
  state.counters["p99_us"] = percentile(calls_us, 0.99);
  state.counters["max_us"] = *std::max_element(calls_us.begin(), calls_us.end());
  state.counters["facts"] = static_cast<double>(facts.size());
  state.counters["cuts"] = static_cast<double>(first.cuts);
  state.SetLabel(first.text);
}
BENCHMARK(BM_corner_claims_chain<&kLine, false>)
    ->Name("BM_corner_claims_chain")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_corner_claims_chain<&kLinePt, true>)
    ->Name("BM_corner_claims_chain_pt")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

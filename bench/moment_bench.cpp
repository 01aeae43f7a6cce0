// The engineer's two moments on a warmed-up 40-car race (bench_race.h): the
// routine moment (the novelty gate off, so every call builds the whole
// context), the facts build and the routine moment together, as the engineer
// calls them, and the question moment: time per call (mean, median, 99th
// percentile, largest) and allocations per call. The
// digest is ticked between calls so every call sees a fresh snapshot; only
// the call is timed, on the thread's CPU clock.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/testing/alloc_counter.h"
#include "bench/bench_race.h"
#include "bench/call_times.h"
#include "engine/digest/digest_state.h"
#include "engine/digest/digest_tick.h"
#include "engine/digest/facts/build_facts.h"
#include "engine/features/feature_registry.h"
#include "engine/moments/question_moment.h"
#include "engine/moments/routine_moment.h"
#include "snapshot/testing/scenario_builder.h"

namespace {

using wendivalo::bench::percentile;

using namespace wendivalo;
using snapshot::testing::ScenarioBuilder;

constexpr double kStepS = 0.1;
constexpr int kWarmTicks = 2000;  // 200 s: two laps done, trails full
constexpr int kTicksBetweenCalls = 10;

using bench::thread_cpu_s;

template <typename Moment>
void run_moments(benchmark::State& state, Moment moment) {
  bench::BenchRace session = bench::bench_race(static_cast<int>(state.range(0)));
  engine::DigestState digest;
  snapshot::testing::ScenarioFrame f;
  for (int i = 0; i < kWarmTicks; ++i) {
    f = bench::bench_race_step(session, kStepS);
    engine::digest_tick(digest, f.t, f.snapshot);
  }
  const std::vector<std::string> said = {"[12 s ago] Box this lap.", "[40 s ago] Gap 1.2."};
  std::int64_t allocs = 0;
  std::int64_t made = 0;
  std::vector<double> calls_us;
  for (auto _ : state) {
    for (int i = 0; i < kTicksBetweenCalls; ++i) {
      f = bench::bench_race_step(session, kStepS);
      engine::digest_tick(digest, f.t, f.snapshot);
    }
    std::vector<std::string> lines = said;
    const std::int64_t before = base::alloc_count();
    const double start = thread_cpu_s();
    engine::DigestMoment m = moment(digest, f.t, f.snapshot, std::move(lines));
    const double end = thread_cpu_s();
    allocs += base::alloc_count() - before;
    made += m.has_value() ? 1 : 0;
    benchmark::DoNotOptimize(m);
    state.SetIterationTime(end - start);
    calls_us.push_back((end - start) * 1e6);
  }
  state.counters["p50_us"] = percentile(calls_us, 0.5);
  state.counters["p99_us"] = percentile(calls_us, 0.99);
  state.counters["max_us"] = *std::max_element(calls_us.begin(), calls_us.end());
  state.counters["allocs_per_call"] =
      benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
  state.counters["moments"] =
      benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
}

void BM_routine_moment(benchmark::State& state) {
  engine::Set gate_off;
  gate_off.flags.emplace("sk.novelty_gate", false);
  engine::feature_overrides_install(std::move(gate_off));
  run_moments(state, [](engine::DigestState& d, double t, const snapshot::GameSnapshot& s,
                        std::vector<std::string> said) {
    return engine::digest_routine_moment(d, t, s, std::move(said));
  });
  engine::feature_overrides_install(engine::Set{});
}
void BM_facts_and_routine_moment(benchmark::State& state) {
  engine::Set gate_off;
  gate_off.flags.emplace("sk.novelty_gate", false);
  engine::feature_overrides_install(std::move(gate_off));
  run_moments(state, [](engine::DigestState& d, double t, const snapshot::GameSnapshot& s,
                        std::vector<std::string> said) {
    const engine::Facts facts = engine::digest_build_facts(d, s);
    return engine::digest_routine_moment(d, t, s, std::move(said), facts);
  });
  engine::feature_overrides_install(engine::Set{});
}
void BM_question_moment(benchmark::State& state) {
  run_moments(state, [](engine::DigestState& d, double t, const snapshot::GameSnapshot& s,
                        std::vector<std::string> said) {
    return engine::digest_question_moment(d, t, s, std::move(said));
  });
}
BENCHMARK(BM_routine_moment)->Arg(40)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_facts_and_routine_moment)->Arg(40)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_question_moment)->Arg(40)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

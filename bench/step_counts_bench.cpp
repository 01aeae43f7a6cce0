// Instruction counts per engineer step, for runs under callgrind: the
// benchmark race (bench_race.h) stepped through the whole collector step as
// BM_engineer_step takes it, with a callgrind dump after every step, each
// named by its step, whether it built its whole facts and said a line:
//
//   taskset -c 9 valgrind --tool=callgrind --collect-atstart=no \
//     --callgrind-out-file=/tmp/steps/cg.%p build/release/bench/bench_step_counts \
//     --benchmark_filter='BM_step_counts/40'
//   scripts/step-counts /tmp/steps        # first step, mean, p50, p99, largest
//
// Collection runs only inside the steps (the race's own stepping is not
// counted). WENDIVALO_BENCH_STEPS sets the steps (12,000 unless told); outside
// valgrind the dumps do nothing and the run only times the steps. With
// WENDIVALO_BENCH_COLD_MB=64 and callgrind's --cache-sim=yes
// --LL=8388608,16,64, the first step's last-level misses count the cache
// lines of code and data it fetches from memory when it starts cold.
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "bench/bench_engineer.h"
#include "bench/bench_race.h"
#include "collector/engineer/engineer.h"
#include "collector/loop/collector_tick.h"
#include "collector/session/session_folder.h"
#include "collector/status/live_status.h"
#include "collector/testing/temp_folder.h"

namespace {

using namespace wendivalo;

constexpr double kStepS = 0.1;
constexpr double kStartUnix = 1'700'000'000.0;

long steps_to_run() {
  const char* told = std::getenv("WENDIVALO_BENCH_STEPS");
  return told ? std::atol(told) : 12000;
}

void BM_step_counts(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  const long steps = steps_to_run();
  for (auto _ : state) {
    bench::BenchRace race =
        bench::bench_race(cars, snapshot::SessionKind::race, bench::bench_track_for(cars));
    collector::testing::TempFolder scratch;
    collector::EngineerState engineer = bench::bench_engineer(scratch.path());
    // A first step of another engineer before: what the first step costs
    // beyond the tables and buffers the process makes once.
    (void)bench::bench_warm_first_step(cars, bench::bench_track_for(cars), kStepS, kStartUnix);
    bench::bench_evict_caches();
    CALLGRIND_ZERO_STATS;
    for (long i = 0; i < steps; ++i) {
      snapshot::testing::ScenarioFrame f = bench::bench_race_step(race, kStepS);
      const std::uint64_t said_before = engineer.radio_seq;
      CALLGRIND_TOGGLE_COLLECT;
      collector::collector_tick(engineer, std::move(f.snapshot), f.t, kStartUnix + f.t);
      CALLGRIND_TOGGLE_COLLECT;
      char label[96];
      std::snprintf(label, sizeof label, "step %ld t %.1f built %d said %d", i, f.t,
                    engineer.facts_built ? 1 : 0, engineer.radio_seq != said_before ? 1 : 0);
      CALLGRIND_DUMP_STATS_AT(label);
    }
    collector::session_saves_finish(engineer);
  }
}
BENCHMARK(BM_step_counts)->Arg(40)->Arg(104)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

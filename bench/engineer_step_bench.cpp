// The engineer's step at 10 Hz on the benchmark race (bench_race.h), 40 cars
// at Spa and 104 at Le Mans, each step through the whole collector step as
// the program takes it (the session tracker, the saves under a scratch
// folder, the timeline and the live status) with the race's stops and
// yellows: from the first step of the race, every step is timed on the
// thread's CPU clock; the counters give the median, the 99th percentile and
// the largest step after the first, the first step on its own, and the heap
// allocations of a step on the collector thread (the saves' writer thread
// allocates beside it). The facts build's own share is timed apart: after
// each step the same digest and snapshot are built again into a second
// FactsBuild, untimed in the step, and its median, 99th percentile and
// slowest are the facts_ counters; each step less its build's time gives
// the rest_ counters, what the step would cost with no facts built.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/testing/alloc_counter.h"
#include "bench/bench_race.h"
#include "bench/call_times.h"
#include "collector/collector_tick.h"
#include "collector/engineer/engineer.h"
#include "collector/live_status.h"
#include "collector/session_folder.h"
#include "collector/testing/temp_folder.h"
#include "engine/digest/facts/build_facts.h"
#include "snapshot/game_snapshot.h"

namespace {

using wendivalo::bench::percentile;

using namespace wendivalo;

constexpr double kStepS = 0.1;
constexpr double kStartUnix = 1'700'000'000.0;

void BM_engineer_step(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  const std::string_view track = bench::bench_track_for(cars);
  state.SetLabel(std::string(track));
  bench::BenchRace race = bench::bench_race(cars, snapshot::SessionKind::race, track);
  collector::testing::TempFolder scratch;
  auto folder = std::make_shared<collector::SessionFolder>();
  folder->status = std::make_shared<collector::SharedLiveStatus>();
  folder->start = std::chrono::steady_clock::now();
  collector::EngineerState engineer = collector::engineer_state_new(std::nullopt, "bench", "en");
  engineer.folder = folder;
  engineer.sessions_root = scratch / "sessions";
  std::vector<double> steps_us;
  std::vector<double> facts_us;
  engine::FactsBuild facts;
  std::int64_t allocs = 0;
  for (auto _ : state) {
    snapshot::testing::ScenarioFrame f = bench::bench_race_step(race, kStepS);
    const snapshot::GameSnapshot snapshot = f.snapshot;
    const std::int64_t before = base::alloc_count_this_thread();
    const double start = bench::thread_cpu_s();
    collector::collector_tick(engineer, std::move(f.snapshot), f.t, kStartUnix + f.t);
    const double end = bench::thread_cpu_s();
    allocs += base::alloc_count_this_thread() - before;
    steps_us.push_back((end - start) * 1e6);
    state.SetIterationTime(end - start);
    const double build_start = bench::thread_cpu_s();
    engine::digest_build_facts_into(facts, engineer.digest, snapshot);
    facts_us.push_back((bench::thread_cpu_s() - build_start) * 1e6);
  }
  collector::session_saves_finish(engineer);
  const std::vector<double> after_first(steps_us.begin() + 1, steps_us.end());
  state.counters["first_us"] = steps_us.front();
  state.counters["p50_us"] = percentile(after_first, 0.5);
  state.counters["p99_us"] = percentile(after_first, 0.99);
  state.counters["max_us"] = *std::max_element(after_first.begin(), after_first.end());
  const std::vector<double> facts_after_first(facts_us.begin() + 1, facts_us.end());
  state.counters["facts_p50_us"] = percentile(facts_after_first, 0.5);
  state.counters["facts_p99_us"] = percentile(facts_after_first, 0.99);
  state.counters["facts_max_us"] =
      *std::max_element(facts_after_first.begin(), facts_after_first.end());
  std::vector<double> rest_us;
  for (std::size_t i = 1; i < steps_us.size(); ++i)
    rest_us.push_back(std::max(0.0, steps_us[i] - facts_us[i]));
  state.counters["rest_p50_us"] = percentile(rest_us, 0.5);
  state.counters["rest_p99_us"] = percentile(rest_us, 0.99);
  state.counters["rest_max_us"] = *std::max_element(rest_us.begin(), rest_us.end());
  state.counters["allocs_per_step"] =
      benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
// An hour of racing: about 28 laps at Spa or 17 at Le Mans, two and a half
// stints and three cautions.
BENCHMARK(BM_engineer_step)
    ->Arg(40)
    ->Arg(104)
    ->Iterations(36000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

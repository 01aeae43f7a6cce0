// The answer guard on its worst case: five answer lines of three sentences
// each (fifteen sentences: gaps, rivals, lap times, tyres, a corner, a box
// call) to a push-to-talk question, with the full facts of a 40-car race
// after the strategy scenario. Time per review on the thread's CPU clock
// (mean, 99th percentile, slowest) and allocations per review.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/testing/alloc_counter.h"
#include "bench/call_times.h"
#include "engine/digest/facts/build_facts.h"
#include "engine/digest/facts/tests/strategy_scenario.h"
#include "engine/guard/answers/answer_guard.h"
#include "engine/guard/review/guard_state.h"

namespace {

using namespace wendivalo;
using bench::report_call_times;
using bench::thread_cpu_us;

const std::vector<std::string> kAnswer = {
    "You're P{class_place}, gap ahead is {gap_ahead}. Driver 3 is two seconds up the road. "
    "Keep pushing, the pace is there.",
    "Your last lap was a 1:39.4, best is {best_lap}. Tyres are fine, fronts a bit warm. "
    "No need to box this lap.",
    "The leader is 1:28.3 a lap. Driver 12 pitted last lap, he has fresh tyres. "
    "Brake later into turn 3.",
    "Fuel is good for {fuel_laps} laps. Gap behind {gap_behind}, he's closing. "
    "Defend the inside into turn 1.",
    "Traction control holds the rear, so leave it. Stay out, box next lap for repairs. "
    "Copy that.",
};

void BM_answer_guard(benchmark::State& state) {
  engine::testing::Race race = engine::testing::run_race({}, {}, 40);
  const engine::Facts facts = engine::digest_build_facts(race.digest, race.snapshot);
  engine::GuardState guard = engine::guard_state_new(false);
  for (int i = 0; i < 8; ++i)
    guard.said.push_back({650.0 + i, "Turn 3: brake at your marker, not later. Tyres hot."});
  std::vector<double> times;
  std::int64_t allocs = 0;
  for (auto _ : state) {
    guard.queue.clear();
    guard.log.clear();
    const std::int64_t before = base::alloc_count();
    const double start = thread_cpu_us();
    engine::answer_guard(guard, 700.0, "how's my race going, what do I need to do?", kAnswer,
                         facts);
    times.push_back(thread_cpu_us() - start);
    allocs += base::alloc_count() - before;
    benchmark::DoNotOptimize(guard.queue);
  }
  report_call_times(state, times, allocs, "allocs_per_review");
  state.counters["facts"] = static_cast<double>(facts.size());
  state.counters["said_chars"] =
      guard.queue.empty() ? 0.0 : static_cast<double>(guard.queue.back().text.size());
  state.counters["log_entries"] = static_cast<double>(guard.log.size());
  if (!guard.queue.empty()) state.SetLabel(guard.queue.back().text.substr(0, 60));
}
BENCHMARK(BM_answer_guard)->Unit(benchmark::kMicrosecond);

}  // namespace

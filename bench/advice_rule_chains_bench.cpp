// The final check's two chains of advice rules, the clause rules on the
// moment and the sentence rules, on a three-sentence server line against the
// facts of a warmed-up 40-car race (bench_race.h), each chain on its own and
// both in a row as the final check meets them. Every call is timed on its own
// with the steady clock; the counters give the mean, the 99th percentile and
// the slowest line in microseconds, the allocations per line and the number
// of facts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/testing/alloc_counter.h"
#include "bench/bench_race.h"
#include "bench/call_times.h"
#include "engine/digest/digest_state.h"
#include "engine/digest/digest_tick.h"
#include "engine/digest/facts/build_facts.h"
#include "engine/guard/advice/advice_clause_rules.h"
#include "engine/guard/advice/final_check_sentence_rules.h"
#include "engine/guard/text/phrase_book.h"

namespace {

using wendivalo::bench::report_call_times;

using namespace wendivalo;

constexpr int kCalls = 20000;
constexpr int kWarmTicks = 2000;  // 200 s at 10 Hz: two laps done

constexpr std::string_view kLine =
    "Gap to {driver_ahead} is {gap_ahead}, keep the pressure on. Brake later into turn 5, "
    "you lose {corner_loss} there. Box next lap for fresh tyres.";

// The race's facts, with a close car behind and the pits open under a
// caution so that the moment rules' gates open too.
const engine::Facts& race_facts() {
  static const engine::Facts facts = [] {
    bench::BenchRace race = bench::bench_race(40);
    engine::DigestState digest;
    snapshot::GameSnapshot last;
    for (int i = 0; i < kWarmTicks; ++i) {
      snapshot::testing::ScenarioFrame f = bench::bench_race_step(race, 0.1);
      engine::digest_tick(digest, f.t, f.snapshot);
      last = std::move(f.snapshot);
    }
    engine::Facts built = engine::digest_build_facts(digest, last);
    built["gap_behind"] = "0.8";
    built["caution_pits"] = "open";
    // A measured corner finding per corner and the pace of the cars around,
    // as a settled race has them: about 150 facts in all.
    for (int i = 1; built.size() < 150; ++i) {
      const std::string n = std::to_string(i);
      built["corner_" + n + "_loss"] = "0." + std::to_string(i % 9 + 1);
      built["rival_" + n + "_best"] = "2:1" + std::to_string(i % 10) + ".4";
    }
    return built;
  }();
  return facts;
}

void run_chains(benchmark::State& state,
                std::span<const std::span<const engine::AdviceRule>> chains) {
  const engine::Facts& facts = race_facts();
  engine::GuardState guard = engine::guard_state_new(false);
  const engine::AdviceRuleInput input{.facts = facts,
                                      .state = guard,
                                      .now_s = 200,
                                      .book = engine::phrase_book_for(false),
                                      .kind = "brain",
                                      .phase = "green"};
  std::vector<engine::GuardLogEntry> log;
  log.reserve(8);
  std::vector<double> calls_us;
  calls_us.reserve(kCalls);
  std::int64_t allocs = 0;
  for (auto _ : state) {
    const std::int64_t before = base::alloc_count();
    const auto start = std::chrono::steady_clock::now();
    std::optional<std::string> text{std::string(kLine)};
    for (const std::span<const engine::AdviceRule> chain : chains) {
      engine::AdviceRuleRun run{input};
      text = engine::advice_run_rules(chain, run, log, std::move(*text)).text;
      if (!text) break;
    }
    benchmark::DoNotOptimize(text);
    const auto end = std::chrono::steady_clock::now();
    allocs += base::alloc_count() - before;
    const double seconds = std::chrono::duration<double>(end - start).count();
    calls_us.push_back(seconds * 1e6);
    state.SetIterationTime(seconds);
    log.clear();
  }
  report_call_times(state, calls_us, allocs);
  state.counters["facts"] = static_cast<double>(facts.size());
}

void BM_final_check_moment_rules(benchmark::State& state) {
  const std::span<const engine::AdviceRule> chains[] = {engine::advice_final_check_moment_rules()};
  run_chains(state, chains);
}

void BM_final_check_sentence_rules(benchmark::State& state) {
  const std::span<const engine::AdviceRule> chains[] = {
      engine::advice_final_check_sentence_rules()};
  run_chains(state, chains);
}

void BM_final_check_both_chains(benchmark::State& state) {
  const std::span<const engine::AdviceRule> chains[] = {
      engine::advice_final_check_moment_rules(), engine::advice_final_check_sentence_rules()};
  run_chains(state, chains);
}

#define TIMED(fn) BENCHMARK(fn)->Iterations(kCalls)->UseManualTime()->Unit(benchmark::kMicrosecond)
TIMED(BM_final_check_moment_rules);
TIMED(BM_final_check_sentence_rules);
TIMED(BM_final_check_both_chains);

}  // namespace

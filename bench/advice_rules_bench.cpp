// The line rules' clause rules over a three-sentence server line in a close
// race, with every gate open and nothing to cut (the common case), and with
// one sentence that the first corner rule takes out.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "base/testing/alloc_counter.h"
#include "engine/guard/advice/advice_clause_rules.h"
#include "engine/guard/text/phrase_book.h"

namespace {

using namespace wendivalo;
using namespace wendivalo::engine;

// Built once, on the first call, and shared by both cases, so the lines are judged against
// identical facts.
const Facts& race_facts() {
  static const Facts facts{{"session_kind", "race"},
                           {"lap_kind", "flying"},
                           {"leader_flag", ""},
                           {"tc_way", "up"},
                           {"wet_corner", "Harbour Hairpin"},
                           {"gap_ahead", "0.8"},
                           {"gap_behind", "2.4"},
                           {"driver_ahead", "Kai Brandt"},
                           {"driver_behind", "Lee Jonas"},
                           {"drivers", "Kai Brandt\nLee Jonas\nAna Rossi"},
                           {"corners", "T1\nHarbour Hairpin\nLighthouse Bend"},
                           {"corner_fixes", "Harbour Hairpin\t1\tbrake_later"}};
  return facts;
}

void BM_line_clause_rules(benchmark::State& state, std::string_view line) {
  // One guard serves the whole loop; of its state, only the log is reset between iterations.
  GuardState guard = guard_state_new(false);
  const AdviceRuleInput input{
      .facts = race_facts(), .state = guard, .now_s = 100, .book = phrase_book_for(false)};
  // Read after the facts, guard and input exist, so their allocations stay out of the count.
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    // A fresh run per iteration keeps what one pass recorded in it from reaching the next.
    AdviceRuleRun run{input};
    // The rules take an owned string, so each call's figure includes copying the line.
    AdviceRunResult result =
        advice_run_rules(advice_line_rules(), run, guard.log, std::string(line));
    benchmark::DoNotOptimize(result);
    // Stops entries piling up across iterations; clearing a vector keeps its capacity, so later
    // passes can log without regrowing it.
    guard.log.clear();
  }
  // kAvgIterations divides the total by the iteration count: 3000 allocations over 1000 iterations
  // show as 3.
  state.counters["allocs_per_call"] =
      benchmark::Counter(double(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(BM_line_clause_rules, nothing_to_cut,
                  "Brandt is {gap_ahead} ahead, keep the pressure on. He's struggling in the "
                  "last sector. Lighthouse Bend looks good, stay on it.");
// Unlike gap_ahead, corner_loss has no entry in race_facts.
BENCHMARK_CAPTURE(BM_line_clause_rules, one_sentence_cut,
                  "Brandt is {gap_ahead} ahead, keep the pressure on. You lose {corner_loss} "
                  "there. Lighthouse Bend looks good, stay on it.");

}  // namespace

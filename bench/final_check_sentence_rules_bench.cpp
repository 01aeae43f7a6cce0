// The final check's sentence, fight and repeat rules over a three-sentence
// radio line in a race, once when no rule applies (the common case) and once
// when two of them cut.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/advice/final_check_sentence_rules.h"

namespace {

using namespace wendivalo;

// Times one radio line through the final check's sentence rules, with the guard state, rule input
// and facts built once outside the loop and shared by the iterations. Both benchmarks pass through
// here with the same race facts, so their difference in time comes from the line's text alone.
void run_table(benchmark::State& state, std::string_view line, const engine::Facts& facts) {
  const engine::GuardState guard = engine::guard_state_new(false);
  const engine::AdviceRuleInput input{.facts = facts,
                                      .state = guard,
                                      .now_s = 100,
                                      .book = engine::phrase_book_for(false),
                                      .kind = "brain",
                                      .phase = "green"};
  std::vector<engine::GuardLogEntry> log;
  for (auto _ : state) {
    // The run and the copy of the line are made anew each time, so text cut in one iteration can't
    // shorten the input of the next. Both are part of the measured time.
    engine::AdviceRuleRun run{input};
    engine::AdviceRunResult result = engine::advice_run_rules(
        engine::advice_final_check_sentence_rules(), run, log, std::string(line));
    benchmark::DoNotOptimize(result);
    // Clearing stops entries piling up over the iterations but keeps the vector's capacity, so
    // later iterations can log without growing it again.
    log.clear();
  }
}

const engine::Facts kRaceFacts{{"session_kind", "race"},
                               {"gap_behind", "0.8"},
                               {"passing_spots", "Turn 1\nTurn 8"},
                               {"next_spot", "Turn 1"},
                               {"drivers", "Ana Souza\nBo Lima\nRui Dias"},
                               {"corners", "Harbour Hairpin (T1)\nEsses (T2)"},
                               {"corner_3_loss", "0.2"}};

void BM_FinalCheckSentenceRulesUnchanged(benchmark::State& state) {
  run_table(state, "Gap is {gap_ahead}, he's closing. Attack into Turn 1! Tyres look good.",
            kRaceFacts);
}
BENCHMARK(BM_FinalCheckSentenceRulesUnchanged);

void BM_FinalCheckSentenceRulesCut(benchmark::State& state) {
  // Turn 8 is among passing_spots but isn't next_spot, which is Turn 1, and the last sentence says
  // "closing" twice. The unchanged line names Turn 1 and has no such repeat.
  run_table(state, "Box this lap. Attack into Turn 8! Gap closing and closing.", kRaceFacts);
}
BENCHMARK(BM_FinalCheckSentenceRulesCut);

}  // namespace

// The guard's text core on a three-sentence radio line: the sentence splitter
// (one allocation per call), the phrase search that the rules run over a
// line, and the clause filter with one rule, when it cuts and when it does
// not (the common case: most rules leave a line alone), the box-call word
// test on a two-sentence line, with and without a call, the wording fix
// that every line goes through just before it is said, and the number-word
// test that line rule 6 runs on every clause of a line (one allocation: the
// lower-cased copy).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/testing/alloc_counter.h"
#include "engine/guard/grounding/line_wording.h"
#include "engine/guard/review/guard_log.h"
#include "engine/guard/text/advice_words.h"
#include "engine/guard/text/clause_filter.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/sentences.h"
#include "engine/guard/text/spoken_numbers.h"

namespace {

using namespace wendivalo;

constexpr std::string_view kLine =
    "Gap is {gap_ahead}, and he's closing; keep the pressure on. Push now! "
    "Box this lap, tyres are gone.";
constexpr std::string_view kLinePt =
    "Diferença de {gap_ahead}, e ele tá vindo; segura a pressão. Ataca agora! "
    "Faltam duas voltas, pneus no limite.";

void count_allocs(benchmark::State& state, std::int64_t before) {
  state.counters["allocs_per_call"] =
      benchmark::Counter(double(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
}

bool holds_gap(std::string_view clause) { return clause.find("{gap_ahead}") != clause.npos; }
bool holds_pit(std::string_view clause) { return clause.find("{pit_") != clause.npos; }

// Clauses as rule 6 reads them: placeholders taken out, no number left; the
// first two hold words only an idiom or a rate keeps from counting ("one
// more", "mais uma volta", "  a lap").
constexpr std::string_view kCheckedClause =
    "He's closing  a lap on you and the tyres are still in the window, one more push";
constexpr std::string_view kCheckedClausePt =
    "Você é  , uma boa volta, segura o ritmo que ele tá a  de você, mais uma volta assim";
constexpr std::string_view kPlainClause =
    "Good job on that stint, keep it tidy through the last sector and stay patient behind";

void BM_text_says_number(benchmark::State& state, std::string_view clause) {
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) benchmark::DoNotOptimize(engine::text_says_number(clause));
  count_allocs(state, before);
}
BENCHMARK_CAPTURE(BM_text_says_number, en, kCheckedClause);
BENCHMARK_CAPTURE(BM_text_says_number, pt, kCheckedClausePt);
BENCHMARK_CAPTURE(BM_text_says_number, no_number_word, kPlainClause);

void BM_split_sentences(benchmark::State& state) {
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    std::vector<std::string_view> sentences = engine::guard_split_sentences(kLine);
    benchmark::DoNotOptimize(sentences);
  }
  count_allocs(state, before);
}
BENCHMARK(BM_split_sentences);

void BM_find_phrase_final_lap_pt(benchmark::State& state) {
  const std::string lower = engine::lowercase_same_length(kLinePt);
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    auto match = engine::find_phrase_at_word_bounds(lower, engine::kPhraseBookPortuguese.final_lap);
    benchmark::DoNotOptimize(match);
  }
  count_allocs(state, before);
}
BENCHMARK(BM_find_phrase_final_lap_pt);

// The lower-casing is part of each call here; the list has 41 entries.
void BM_text_has_any_foreign_word(benchmark::State& state) {
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    bool found = engine::text_has_any_phrase(kLinePt, engine::kPhraseBookEnglish.foreign_words);
    benchmark::DoNotOptimize(found);
  }
  count_allocs(state, before);
}
BENCHMARK(BM_text_has_any_foreign_word);

// The logging form takes the line over, so each call includes building it.
template <bool (*Breaks)(std::string_view)>
void BM_clause_filter(benchmark::State& state) {
  std::vector<engine::GuardLogEntry> log;
  log.reserve(1);
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    auto got = engine::advice_clause_filter(log, 1, std::string(kLine), &engine::kPhraseBookEnglish,
                                            Breaks, "dropped: test", "cut: test");
    benchmark::DoNotOptimize(got);
    log.clear();
  }
  count_allocs(state, before);
}
BENCHMARK(BM_clause_filter<holds_gap>)->Name("BM_clause_filter_cuts_one_clause");
BENCHMARK(BM_clause_filter<holds_pit>)->Name("BM_clause_filter_cuts_nothing");

void BM_filter_clauses_cuts_nothing(benchmark::State& state) {
  const auto keep = [](std::string_view clause) { return !holds_pit(clause); };
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    std::string got = engine::advice_filter_clauses(kLine, engine::kPhraseBookEnglish, keep);
    benchmark::DoNotOptimize(got);
  }
  count_allocs(state, before);
}
BENCHMARK(BM_filter_clauses_cuts_nothing);

void BM_filter_sentences_cuts_one(benchmark::State& state) {
  const auto keep = [](std::string_view sentence) { return sentence.find('!') == sentence.npos; };
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    std::string got = engine::advice_filter_sentences(kLine, keep);
    benchmark::DoNotOptimize(got);
  }
  count_allocs(state, before);
}
BENCHMARK(BM_filter_sentences_cuts_one);

// No box phrase: the repair-call route reads the words of a line only when it
// says "box", so the common line costs one lower-cased copy.
constexpr std::string_view kNoBoxLine =
    "Gap to Souza is 1.2 and closing. Keep the pressure on him!";
// A repair call: the box phrases miss and every word is read.
constexpr std::string_view kRepairBoxLine = "The front wing is gone. Box for the repair, worth it!";

template <const std::string_view* Line>
void BM_advice_calls_box(benchmark::State& state) {
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    bool box = engine::advice_calls_box(*Line, engine::kPhraseBookEnglish);
    benchmark::DoNotOptimize(box);
  }
  count_allocs(state, before);
}
BENCHMARK(BM_advice_calls_box<&kNoBoxLine>)->Name("BM_advice_calls_box_no_call");
BENCHMARK(BM_advice_calls_box<&kRepairBoxLine>)->Name("BM_advice_calls_box_repair_call");

// A filled Portuguese line with a little of every fix: a decimal point, an
// English unit and term, a turn number, metres and the plural verb.
constexpr std::string_view kFilledPt =
    "Diferença de 1.4 seconds para o Silva, tyres ok. "
    "Falta 5 minutos, freia 150 m antes da turn 3.";
// Portuguese already: every step looks and none changes a byte.
constexpr std::string_view kFilledPtClean =
    "Diferença de 1,4 segundos para o Silva, pneus ok. "
    "Faltam 5 minutos, freia 150 metros antes da curva 3.";
constexpr std::string_view kFilledEn =
    "Gap is 1.4 seconds to Silva, tyres are fine. Five minutes left, brake 150 m before turn 3.";

void BM_fix_line_wording(benchmark::State& state, std::string_view line, bool portuguese) {
  const engine::PhraseBook& book = engine::phrase_book_for(portuguese);
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    std::string got = engine::fix_line_wording(line, book);
    benchmark::DoNotOptimize(got);
  }
  count_allocs(state, before);
}
BENCHMARK_CAPTURE(BM_fix_line_wording, pt_typical, kFilledPt, true);
BENCHMARK_CAPTURE(BM_fix_line_wording, pt_nothing_to_fix, kFilledPtClean, true);
BENCHMARK_CAPTURE(BM_fix_line_wording, en, kFilledEn, false);

}  // namespace

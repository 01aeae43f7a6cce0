// Grounding a three-sentence radio line's cars against a busy field (40
// drivers): a line that names both cars by name, a gap and a side word on
// each, and the same line in Portuguese.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/testing/alloc_counter.h"
#include "engine/guard/claims/line_car_grounding.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/records/facts.h"

namespace {

using namespace wendivalo;

constexpr std::string_view kLine =
    "Orwen is {gap_ahead} ahead, attack him into turn 5. Dahl sits "
    "{gap_behind} behind, "
    "cover the inside. Passed Trask, good move!";
constexpr std::string_view kLinePt =
    "Orwen a {gap_ahead} à frente, ataca na "
    "curva 5. Dahl a {gap_behind} atrás, "
    "fecha a porta. Ultrapassou o Trask, boa!";

engine::Facts busy_field_facts() {
  engine::Facts facts;
  std::string drivers;
  const char* surnames[] = {"Orwen",  "Dahl",    "Trask",  "Maren",  "Solberg",
                            "Quint",  "Aveline", "Brandt", "Corvin", "Delacroix",
                            "Esker",  "Faldo",   "Garrow", "Holm",   "Ivers",
                            "Jansen", "Kessler", "Lund",   "Morrow", "Nyland"};
  for (int i = 0; i < 40; ++i)
    drivers += (i ? "\n" : "") + std::string(i % 2 ? "Ana " : "Rui ") + surnames[i % 20] +
               (i >= 20 ? "sen" : "");
  facts["drivers"] = drivers;
  facts["driver_ahead"] = "Rui Orwen";
  facts["driver_behind"] = "Ana Dahl";
  facts["gap_ahead"] = "1.4";
  facts["gap_behind"] = "2.1";
  facts["best_delta_ahead"] = "0.3";
  facts["best_delta_behind"] = "0.2";
  return facts;
}

template <const std::string_view* Line, bool Portuguese>
void BM_claims_ground_line(benchmark::State& state) {
  const engine::Facts facts = busy_field_facts();
  const engine::PhraseBook& book = engine::phrase_book_for(Portuguese);
  const bool grounded = engine::claims_ground_line(*Line, facts, book).has_value();
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    std::optional<std::string> result = engine::claims_ground_line(*Line, facts, book);
    benchmark::DoNotOptimize(result);
  }
  state.counters["allocs_per_call"] =
      benchmark::Counter(double(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
  state.counters["grounded"] = grounded ? 1.0 : 0.0;
}
BENCHMARK(BM_claims_ground_line<&kLine, false>)
    ->Name("BM_claims_ground_line")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_claims_ground_line<&kLinePt, true>)
    ->Name("BM_claims_ground_line_pt")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

// The claim step of the final line check on a three-sentence radio line,
// against the facts of a busy race (about 150 keys, 40 drivers): once when
// every claim holds (the common case) and once when two claims are cut and
// the line is rebuilt, in English and in Portuguese.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "base/testing/alloc_counter.h"
#include "engine/guard/claims/finder/claim_finder.h"
#include "engine/records/facts.h"

namespace {

using namespace wendivalo;

// Each claim here has its fact in busy_race_facts: 1.4 stands against gap_ahead 1.43, closing
// against trend_ahead, 2.1 against gap_behind, the window against tyre_band. Changing one of those
// values can turn this into a line with cuts.
constexpr std::string_view kBacked =
    "Gap to Orwen is 1.4 and he's closing; tyres are in the window. "
    "Stay out, fuel is fine. Dahl is 2.1 behind, keep pushing!";
// The tyres, damage and place named here meet tyre_band window, dents_now 1 and class_place 4 in
// the facts, while out of reach agrees with reach_ahead.
constexpr std::string_view kCut =
    "Orwen is out of reach, but keep pushing. Tyres are cold; no damage. "
    "Attack him, you're third!";
constexpr std::string_view kBackedPt =
    "Diferença pro Orwen de 1.4 e ele tá chegando; pneus na janela. "
    "Fica na pista, combustível tranquilo. Dahl a 2.1 atrás, continua forte!";

engine::Facts busy_race_facts() {
  engine::Facts facts;
  std::string drivers;
  std::string gaps;
  const char* surnames[] = {"Orwen",  "Dahl",    "Trask",  "Maren",  "Solberg",
                            "Quint",  "Aveline", "Brandt", "Corvin", "Delacroix",
                            "Esker",  "Faldo",   "Garrow", "Holm",   "Ivers",
                            "Jansen", "Kessler", "Lund",   "Morrow", "Nyland"};
  for (int i = 0; i < 40; ++i) {
    // The surnames repeat after 20 and, 20 being even, so do the first names; the ending keeps all
    // 40 drivers distinct: 0 is Rui Orwen, 20 is Rui Orwensen.
    const std::string name =
        std::string(i % 2 ? "Ana " : "Rui ") + surnames[i % 20] + (i >= 20 ? "sen" : "");
    drivers += (i ? "\n" : "") + name;
    // One row per driver, tab-separated, with the gap rising by one and the last column counting
    // from 1: the first row reads Rui Orwen, -20.000000, 0, 1.
    gaps +=
        (i ? "\n" : "") + name + "\t" + std::to_string(-20.0 + i) + "\t0\t" + std::to_string(i + 1);
  }
  facts["drivers"] = drivers;
  facts["field_gaps"] = gaps;
  // These must be spelled as the loop builds them for i = 0, 1 and 2, or the lines' Orwen and Dahl
  // would no longer match drivers in the list.
  facts["rivals"] = "Rui Orwen\nAna Dahl\nRui Trask";
  facts["driver_ahead"] = "Rui Orwen";
  facts["driver_behind"] = "Ana Dahl";
  const std::pair<const char*, const char*> known[] = {{"session_kind", "race"},
                                                       {"gap_ahead", "1.43"},
                                                       {"gap_behind", "2.1"},
                                                       {"reach_ahead", "out_of_reach"},
                                                       {"trend_ahead", "closing"},
                                                       {"trend_behind", "opening"},
                                                       {"tyre_band", "window"},
                                                       {"fuel_state", "enough"},
                                                       {"class_place", "4"},
                                                       {"place", "12"},
                                                       {"laps_left", "9"},
                                                       {"best_lap", "1:31.204"},
                                                       {"best_lap_ahead", "1:31.005"},
                                                       {"best_lap_behind", "1:31.880"},
                                                       {"penalties", "0"},
                                                       {"dents_now", "1"}};
  for (const auto& [key, value] : known) facts[key] = value;
  // Tops the facts up to 150 keys whatever the number above: 5 set singly and 16 from the table
  // leave 129 fillers.
  for (int i = 0; facts.size() < 150; ++i)
    facts["filler_fact_" + std::to_string(i)] = std::to_string(i * 0.37);
  return facts;
}

template <const std::string_view* Line, bool Portuguese>
void BM_guard_check_claims(benchmark::State& state) {
  const engine::Facts facts = busy_race_facts();
  // Run once outside the timing, with the same arguments as the timed call, so the count describes
  // the work measured.
  const std::size_t reasons =
      engine::guard_check_claims(*Line, facts, Portuguese, false, true).reasons.size();
  // Read after the facts and the first check, so their allocations stay out of the average.
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    engine::ClaimCheckResult result =
        engine::guard_check_claims(*Line, facts, Portuguese, false, true);
    benchmark::DoNotOptimize(result);
  }
  state.counters["allocs_per_call"] =
      benchmark::Counter(double(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
  // A plain value, not divided by the iterations; if it changes between runs, the timings compare
  // different work.
  state.counters["reasons"] = double(reasons);
}
BENCHMARK(BM_guard_check_claims<&kBacked, false>)
    ->Name("BM_guard_check_claims_backed")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_guard_check_claims<&kCut, false>)
    ->Name("BM_guard_check_claims_two_cuts")
    ->Unit(benchmark::kMicrosecond);
// The flag must agree with the line's language, as the template does not tie them together.
BENCHMARK(BM_guard_check_claims<&kBackedPt, true>)
    ->Name("BM_guard_check_claims_backed_pt")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

// Grounding a three-sentence radio line's cars against a busy field (40
// drivers): a line that names both cars by name, a gap and a side word on
// each, and the same line in Portuguese. Then an answer sentence giving
// three rivals of a 40-row field table their gap, lap time and leader gap,
// held to each one's own numbers: time per call (mean, 99th percentile,
// slowest, on the thread's CPU clock) and allocations per call.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/testing/alloc_counter.h"
#include "bench/call_times.h"
#include "engine/guard/claims/rivals/line_car_grounding.h"
#include "engine/guard/claims/rivals/rival_numbers_check.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/records/facts.h"

namespace {

using wendivalo::bench::percentile;
using wendivalo::bench::thread_cpu_us;

using namespace wendivalo;

constexpr std::string_view kLine =
    "Orwen is {gap_ahead} ahead, attack him into turn 5. Dahl sits "
    "{gap_behind} behind, "
    "cover the inside. Passed Trask, good move!";
constexpr std::string_view kLinePt =
    "Orwen a {gap_ahead} à frente, ataca na "
    "curva 5. Dahl a {gap_behind} atrás, "
    "fecha a porta. Ultrapassou o Trask, boa!";

constexpr const char* kSurnames[] = {"Orwen",  "Dahl",    "Trask",  "Maren",  "Solberg",
                                     "Quint",  "Aveline", "Brandt", "Corvin", "Delacroix",
                                     "Esker",  "Faldo",   "Garrow", "Holm",   "Ivers",
                                     "Jansen", "Kessler", "Lund",   "Morrow", "Nyland"};

std::string field_name(int i) {
  return std::string(i % 2 ? "Ana " : "Rui ") + kSurnames[i % 20] + (i >= 20 ? "sen" : "");
}

engine::Facts busy_field_facts() {
  engine::Facts facts;
  std::string drivers;
  for (int i = 0; i < 40; ++i) drivers += (i ? "\n" : "") + field_name(i);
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

// The field table of the same 40 drivers, in class order: every row with a
// gap, place, last and best lap and three sector gaps. Quint and Aveline run
// right ahead and behind.
engine::Facts rival_field_facts() {
  engine::Facts facts = busy_field_facts();
  std::string rows;
  for (int i = 0; i < 40; ++i) {
    const int last_ms = 91000 + i * 137;
    char row[160];
    std::snprintf(row, sizeof row,
                  "%s\t%d.%d\t\t%d\t%d.%03d\t%d.%03d\t\t\t\t\t\t\t-0.2\t0.1\t0.3\n",
                  field_name(i).c_str(), (5 + 7 * i) / 10, (5 + 7 * i) % 10, i + 1, last_ms / 1000,
                  last_ms % 1000, (last_ms - 400) / 1000, (last_ms - 400) % 1000);
    rows += row;
  }
  facts["field_gaps"] = rows;
  facts["driver_ahead"] = field_name(5);
  facts["driver_behind"] = field_name(6);
  facts["class_place"] = "7";
  return facts;
}

// Trask's gap (1.9), Maren's last lap (91.411) and the leader's gap (Orwen, 0.5).
constexpr std::string_view kRivalSentence =
    "Trask is 1.9 behind you, Maren did 1:31.411 last time and the leader is 0.5 ahead.";
constexpr std::string_view kRivalQuestion = "How are Trask and Maren doing?";

void BM_claims_rival_numbers_check(benchmark::State& state) {
  const engine::Facts facts = rival_field_facts();
  const std::optional<std::string> first =
      engine::claims_rival_numbers_check(kRivalSentence, kRivalQuestion, facts);
  std::vector<double> calls_us;
  calls_us.reserve(1 << 20);
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    const double start = thread_cpu_us();
    std::optional<std::string> result =
        engine::claims_rival_numbers_check(kRivalSentence, kRivalQuestion, facts);
    benchmark::DoNotOptimize(result);
    const double end = thread_cpu_us();
    if (calls_us.size() < calls_us.capacity()) calls_us.push_back(end - start);
  }
  state.counters["allocs_per_call"] =
      benchmark::Counter(double(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
  state.counters["p99_us"] = percentile(calls_us, 0.99);
  state.counters["max_us"] = *std::max_element(calls_us.begin(), calls_us.end());
  // 1 when every number came back hidden, as each is that rival's own.
  state.counters["all_hidden"] =
      first && first->find_first_of("0123456789") == std::string::npos ? 1.0 : 0.0;
}
BENCHMARK(BM_claims_rival_numbers_check)->Unit(benchmark::kMicrosecond);

}  // namespace

// The grounding of one three-sentence server line, with places, a gap, a
// spoken lap time, a temperature, laps of fuel and a class name, against the
// facts of a 40-car race (about 150 keys), in English and in Portuguese; and
// a line with no number at all, the cheap case. The steps that take the most
// are timed alone on the same lines.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "base/testing/alloc_counter.h"
#include "engine/guard/grounding/line_grounding.h"
#include "engine/guard/grounding/meaning_grounding.h"
#include "engine/guard/grounding/place_grounding.h"
#include "engine/guard/grounding/spoken_grounding.h"
#include "engine/guard/text/phrase_book.h"

namespace {

using namespace wendivalo;

// The numbers pair with race_facts(): 1.4 is gap_ahead, P5 is class_place (the overall place there
// is 9), "one twenty three point four" is last_lap 1:23.4, and 3 is fuel_laps. 87 stands one
// degree off front_tyre_c, 86.0. Change a fact and the line together, or the benchmark measures
// another case.
constexpr std::string_view kLine =
    "Gap to Tavares is 1.4, he's on old softs in the LMP2 train. You're P5, last lap one "
    "twenty three point four. Fronts at 87°, 3 laps of fuel left.";
// Here the gap has a decimal comma, 1,4, while the fact holds 1.4, and the spoken lap stops at the
// whole second, 1:23 against 1:23.4.
constexpr std::string_view kLinePt =
    "Diferença pro Tavares é 1,4, ele tá de macio velho. Você tá P5, última volta um vinte e "
    "três. Dianteiros a 87°, combustível pra 3 voltas.";
constexpr std::string_view kPlainLine =
    "Good job, keep it tidy. Watch the kerbs in the last sector. Stay patient behind him.";

// Gives 148 keys: 24 listed, 4 built from the field, and 12 corners with 10 keys each.
engine::Facts race_facts() {
  engine::Facts facts{
      {"class_place", "5"},
      {"place", "9"},
      {"start_class_place", "7"},
      {"gap_ahead", "1.4"},
      {"gap_behind", "0.8"},
      {"last_lap", "1:23.4"},
      {"best_lap", "1:22.9"},
      {"class_best_lap", "1:22.1"},
      {"laps_left", "12"},
      {"laps_done", "18"},
      {"fuel_laps", "3"},
      {"front_tyre_c", "86.0"},
      {"rear_tyre_c", "91.0"},
      {"hottest_tyre_c", "92.5"},
      {"time_left_min", "21"},
      {"driver_ahead", "Rui Tavares"},
      {"driver_behind", "Tom Quist"},
      {"podium_place", "3"},
      {"podium_driver", "Lia Moss"},
      {"leader_place", "1"},
      {"leader_driver", "Ivo Bexley"},
      {"classes", "GT3\nHypercar\nLMP2"},
      {"corners", "T1 La Source\nT3-5 Esses\nT10 Hairpin"},
      {"track_turns", "Turn 1\nTurn 10"},
  };
  std::string drivers, numbers, gaps, rivals;
  for (int i = 1; i <= 40; ++i) {
    const std::string name = "Driver" + std::to_string(i) + " Surname" + std::to_string(i);
    // The newline goes before each row but the first, so no list ends in an empty row. For i = 1
    // the row is "Driver1 Surname1 #11", and car_numbers gets the same #11.
    drivers += (i > 1 ? "\n" : "") + name + " #" + std::to_string(i + 10);
    numbers += (i > 1 ? "\n#" : "#") + std::to_string(i + 10);
    rivals += (i > 1 ? "\n" : "") + name;
    // Sixteen tab-separated columns under the same name as in drivers and rivals. The double tab
    // leaves the seventh empty. std::to_string writes six decimals, so the second column of row 1
    // is 1.300000.
    gaps += (i > 1 ? "\n" : "") + name + "\t" + std::to_string(i * 1.3) + "\t0\t" +
            std::to_string(i) + "\t" + std::to_string(83.0 + i * 0.1) + "\t" +
            std::to_string(82.5 + i * 0.1) + "\t\t" + std::to_string(i % 9) + "\t1\t28.1\t30.2\t" +
            "25.0\t0.1\t-0.2\t0.3\t" + std::to_string(0.5 + i * 0.01);
  }
  facts.emplace("drivers", drivers);
  facts.emplace("car_numbers", numbers);
  facts.emplace("field_gaps", gaps);
  facts.emplace("rivals", rivals);
  // Filler facts of the kinds the digest writes, up to about 150 keys.
  for (int n = 1; n <= 12; ++n) {
    const std::string corner = "corner_" + std::to_string(n);
    // Four characters keep two decimals: n = 1 gives 0.050000, cut to 0.05. That holds while the
    // value stays below 10.
    facts.emplace(corner + "_loss", std::to_string(n * 0.05).substr(0, 4));
    facts.emplace(corner + "_brake_m", std::to_string(100 + n));
    facts.emplace(corner + "_min_kmh", std::to_string(80 + n));
    facts.emplace(corner + "_exit_kmh", std::to_string(120 + n));
    facts.emplace(corner + "_ref_m", std::to_string(95 + n));
    facts.emplace(corner + "_rival_m", std::to_string(97 + n));
    facts.emplace(corner + "_delta", std::to_string(n * 0.02).substr(0, 4));
    facts.emplace(corner + "_throttle_m", std::to_string(30 + n));
    facts.emplace(corner + "_brake3_m", std::to_string(110 + n));
    facts.emplace(corner + "_rb_s", std::to_string(n * 0.03).substr(0, 4));
  }
  return facts;
}

// Call it straight after the loop, with a count read just before it, so that setup stays out.
// kAvgIterations divides the difference by the iterations: 5000 allocations in 1000 iterations
// show as 5.
void count_allocs(benchmark::State& state, std::int64_t before) {
  state.counters["allocs_per_call"] =
      benchmark::Counter(double(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
}

void run(benchmark::State& state, std::string_view line, const engine::PhraseBook& book) {
  const engine::Facts facts = race_facts();
  // Set before the allocation count is read, as adding a counter may allocate too.
  state.counters["facts"] = double(facts.size());
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    std::string grounded = engine::ground_line_numbers(line, facts, book);
    // Keeps the compiler from dropping a result that nothing else reads. The string is also
    // destroyed inside the loop, so freeing it is part of the time.
    benchmark::DoNotOptimize(grounded);
  }
  count_allocs(state, before);
}

void BM_ground_line_numbers(benchmark::State& state) {
  run(state, kLine, engine::kPhraseBookEnglish);
}
// The unit changes only how the time is printed; the library still picks the number of iterations.
BENCHMARK(BM_ground_line_numbers)->Unit(benchmark::kMicrosecond);

void BM_ground_line_numbers_pt(benchmark::State& state) {
  run(state, kLinePt, engine::kPhraseBookPortuguese);
}
BENCHMARK(BM_ground_line_numbers_pt)->Unit(benchmark::kMicrosecond);

// Uses the same facts and book as the first benchmark, so only the line accounts for a difference
// between the two.
void BM_ground_line_numbers_no_number(benchmark::State& state) {
  run(state, kPlainLine, engine::kPhraseBookEnglish);
}
BENCHMARK(BM_ground_line_numbers_no_number)->Unit(benchmark::kMicrosecond);

// The steps alone, each on the line as the entry hands it over.
template <std::string (*Step)(std::string_view, const engine::Facts&)>
void run_step(benchmark::State& state, std::string_view line) {
  const engine::Facts facts = race_facts();
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    // Step is a template argument and takes just a line and the facts; a step that also needs a
    // phrase book does not fit and has its own loop below.
    std::string grounded = Step(line, facts);
    benchmark::DoNotOptimize(grounded);
  }
  count_allocs(state, before);
}

void BM_ground_spoken_numbers_pt(benchmark::State& state) {
  run_step<engine::ground_spoken_numbers>(state, kLinePt);
}
BENCHMARK(BM_ground_spoken_numbers_pt)->Unit(benchmark::kMicrosecond);

void BM_ground_places(benchmark::State& state) { run_step<engine::ground_places>(state, kLine); }
BENCHMARK(BM_ground_places)->Unit(benchmark::kMicrosecond);

void BM_ground_numbers_by_meaning(benchmark::State& state) {
  const engine::Facts facts = race_facts();
  // The places step runs once, ahead of the count and the loop, so the timed step reads its output
  // without its cost being included.
  const std::string line = engine::ground_places(kLine, facts);
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    std::string grounded =
        engine::ground_numbers_by_meaning(line, facts, engine::kPhraseBookEnglish);
    benchmark::DoNotOptimize(grounded);
  }
  count_allocs(state, before);
}
BENCHMARK(BM_ground_numbers_by_meaning)->Unit(benchmark::kMicrosecond);

}  // namespace

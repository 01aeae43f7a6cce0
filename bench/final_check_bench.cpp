// The two gates of a server line against the facts of one step of the
// three-class fixture race with 40 cars, padded to about 150 keys as a
// settled race has them: the final check of a three-sentence line, and the
// admission of a five-line decision. Each call starts from the same guard
// state (copied outside the timing) and is timed on the thread's CPU clock;
// the counters give the mean, the median, the 99th percentile and the
// slowest call in microseconds, the allocations per call and what the call
// gave (lines said or queued). A third case takes one server line from
// admission to the final check, first as the first line the guard judges,
// then with the moment's derived facts kept from the lines before, then as
// the first line of a step whose field the guard kept from the step before;
// the last gives one line its final check over a field of 104 named cars with
// 30 pieces of advice already said.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/testing/alloc_counter.h"
#include "bench/call_times.h"
#include "engine/digest/facts/build_facts.h"
#include "engine/digest/facts/tests/strategy_scenario.h"
#include "engine/digest/news_gate.h"
#include "engine/guard/claims/kept_texts.h"
#include "engine/guard/review/admit_lines.h"
#include "engine/guard/review/final_check.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/tests/admit_and_check.h"
#include "engine/guard/text/derived_facts.h"
#include "engine/records/brain_line.h"

namespace {

using wendivalo::bench::percentile;
using wendivalo::bench::report_call_times;
using wendivalo::bench::thread_cpu_us;

using namespace wendivalo;

constexpr int kFactsStep = 800;  // green, a car close behind
constexpr double kNowS = 400;

// How many facts the race itself gave, before the padding.
std::size_t& race_fact_count() {
  static std::size_t count = 0;
  return count;
}

const engine::Facts& race_facts() {
  static const engine::Facts facts = [] {
    engine::digest_news_gate_forget_all();
    engine::Facts at_step;
    int step = 0;
    engine::testing::run_race(
        [&](const engine::testing::Race& r) {
          if (++step == kFactsStep) at_step = engine::digest_build_facts(r.digest, r.snapshot);
        },
        {}, 40);
    race_fact_count() = at_step.size();
    for (int i = 1; at_step.size() < 150; ++i) {
      const std::string n = std::to_string(i);
      at_step["corner_" + n + "_loss"] = "0." + std::to_string(i % 9 + 1);
      at_step["rival_" + n + "_best"] = "1:4" + std::to_string(i % 10) + ".4";
    }
    return at_step;
  }();
  return facts;
}

engine::GuardState warm_state() {
  engine::GuardState state = engine::guard_state_new(false);
  state.session_flag = "green";
  return state;
}

struct Times {
  std::vector<double> calls_us;
  std::int64_t allocs = 0;
  double results = 0;
};

void report(benchmark::State& state, const Times& times) {
  report_call_times(state, times.calls_us, times.allocs);
  state.counters["p50_us"] = percentile(times.calls_us, 0.5);
  state.counters["out_per_call"] =
      benchmark::Counter(times.results, benchmark::Counter::kAvgIterations);
  state.counters["facts"] = static_cast<double>(race_facts().size());
  state.counters["race_facts"] = static_cast<double>(race_fact_count());
}

void BM_final_check_three_sentences(benchmark::State& state) {
  const engine::Facts& facts = race_facts();
  const engine::GuardState start = warm_state();
  engine::QueuedLine line;
  line.text =
      "Gap to {driver_behind} is {gap_behind}, keep the door shut. Brake later into turn 5, you "
      "lose {corner_1_loss} there. Box next lap for fresh tyres.";
  line.made_flag = "green";
  line.kind = "brain";
  line.made_at = kNowS - 2;
  line.expires_at = kNowS + 18;
  engine::queued_line_set_priority(line, engine::Priority::engineer);
  Times times;
  times.calls_us.reserve(1 << 20);
  for (auto _ : state) {
    engine::GuardState guard = start;
    // Judged as a line not read before: the few lines here repeat.
    engine::claims_forget_kept_texts();
    engine::QueuedLine picked = line;
    const std::int64_t before = base::alloc_count();
    const double t0 = thread_cpu_us();
    std::optional<engine::CheckedLine> said =
        engine::guard_check_line(guard, kNowS, std::move(picked), true, "green", facts);
    benchmark::DoNotOptimize(said);
    const double t1 = thread_cpu_us();
    times.allocs += base::alloc_count() - before;
    if (said) times.results += 1;
    if (times.calls_us.size() < times.calls_us.capacity()) times.calls_us.push_back(t1 - t0);
  }
  report(state, times);
  engine::GuardState guard = start;
  if (const auto said = engine::guard_check_line(guard, kNowS, line, true, "green", facts))
    state.SetLabel(said->text);
}

void BM_admit_five_lines(benchmark::State& state) {
  const engine::Facts& facts = race_facts();
  engine::GuardState start = warm_state();
  start.waiting_candidates.push_back(
      engine::testing::offered_candidate("e1", "lap", "Lap done.", kNowS - 3));
  start.waiting_candidates.push_back(
      engine::testing::offered_candidate("e2", "position_gained", "Up a place.", kNowS - 3));
  std::vector<engine::BrainLine> say = {
      engine::testing::brain_line("Lap done, {last_lap}, P{class_place} in class.", {"e1"}),
      engine::testing::brain_line("Gap to {driver_behind} is {gap_behind}, keep the door shut."),
      engine::testing::brain_line("GT3 car behind, {gap_behind} back."),
      engine::testing::brain_line(
          "Brake later into turn 5, you lose {corner_1_loss} there. You ok?"),
      engine::testing::brain_line("Faltam onze voltas."),
  };
  say[1].priority = engine::Priority::urgent;
  say[1].expires_s = 8;
  say[4].why = "laps left";
  const std::vector<std::string> drop = {"e2"};
  Times times;
  times.calls_us.reserve(1 << 20);
  for (auto _ : state) {
    engine::GuardState guard = start;
    engine::claims_forget_kept_texts();
    const std::int64_t before = base::alloc_count();
    const double t0 = thread_cpu_us();
    engine::guard_admit_lines(guard, kNowS, kNowS - 1, say, drop, facts);
    benchmark::DoNotOptimize(guard.queue);
    const double t1 = thread_cpu_us();
    times.allocs += base::alloc_count() - before;
    times.results += static_cast<double>(guard.queue.size());
    if (times.calls_us.size() < times.calls_us.capacity()) times.calls_us.push_back(t1 - t0);
  }
  report(state, times);
  engine::GuardState guard = start;
  engine::guard_admit_lines(guard, kNowS, kNowS - 1, say, drop, facts);
  std::string queued;
  for (const engine::QueuedLine& waiting : guard.queue) queued += waiting.text + " | ";
  state.SetLabel(queued);
}

// The same race with 40 named drivers, and the tyre readings a car on track
// gives (the fixture's cars have no tyre model), at the step and at the step
// before it: the same field, other gaps and lap times.
struct NamedRaceSteps {
  engine::Facts before;
  engine::Facts now;
};

const NamedRaceSteps& named_race_steps() {
  static const NamedRaceSteps steps = [] {
    static constexpr std::string_view kNames[] = {
        "Marco Bellini", "Tom Whitfield",   "Kenji Mori",    "Lucas Ferreira", "Rafael Moura",
        "Oliver Grant",  "Sven Dahl",       "Bruno Cardoso", "Paul Becker",    "Diego Prado",
        "Hugo Lind",     "Felipe Nunes",    "Ian Marsh",     "Mateus Lima",    "Jonas Weber",
        "Theo Castro",   "Emma Sutherland", "Leo Vidal",     "Nina Rocha",     "Caio Teixeira",
        "Max Holt",      "Gabriel Souza",   "Sam Oakley",    "André Lopes",    "Kai Halden",
        "Ana Reis",      "Lucas Moraes",    "Ivo Bexley",    "Tom Quist",      "Rui Tavares",
        "Lia Moss",      "Otto Brandt",     "Pedro Vaz",     "Yuki Sato",      "Chris Okafor",
        "Anil Mehta",    "Luca Bianchi",    "Ken Tanaka",    "Joel Duarte",    "Nils Hartmann"};
    engine::digest_news_gate_forget_all();
    NamedRaceSteps out;
    int step = 0;
    engine::testing::run_race(
        [&](const engine::testing::Race& r) {
          ++step;
          if (step == kFactsStep - 1) out.before = engine::digest_build_facts(r.digest, r.snapshot);
          if (step == kFactsStep) out.now = engine::digest_build_facts(r.digest, r.snapshot);
        },
        kNames, 40);
    for (engine::Facts* at_step : {&out.before, &out.now}) {
      for (const auto& [key, value] : {std::pair{"front_tyre_c", "93"},
                                       {"rear_tyre_c", "96"},
                                       {"fl_tyre_c", "92"},
                                       {"fr_tyre_c", "94"},
                                       {"rl_tyre_c", "95"},
                                       {"rr_tyre_c", "97"},
                                       {"hottest_tyre_c", "97"},
                                       {"tread_pct", "78"},
                                       {"front_brake_c", "610"},
                                       {"rear_brake_c", "530"},
                                       {"brake_c", "610"},
                                       {"water_c", "88"},
                                       {"air_c", "24"},
                                       {"track_c", "35"}})
        (*at_step)[key] = value;
      for (int i = 1; at_step->size() < 150; ++i) {
        const std::string n = std::to_string(i);
        (*at_step)["corner_" + n + "_loss"] = "0." + std::to_string(i % 9 + 1);
        (*at_step)["rival_" + n + "_best"] = "1:4" + std::to_string(i % 10) + ".4";
      }
    }
    return out;
  }();
  return steps;
}

const engine::Facts& named_race_facts() { return named_race_steps().now; }

// One line as the server writes it, its numbers in digits, from admission to
// the final check a second later, over the named race: a gap to a named car,
// tyre readings, the driver's lap time with the laps to go, and a number no
// fact backs.
std::vector<std::string> server_lines(const engine::Facts& facts) {
  const auto fact = [&](const char* key) {
    const auto it = facts.find(key);
    return it == facts.end() ? std::string("1") : it->second;
  };
  std::string ahead = fact("driver_ahead");
  ahead = ahead.substr(ahead.rfind(' ') + 1);
  return {
      ahead + " is " + fact("gap_ahead") + " ahead, keep pushing.",
      "Fronts at " + fact("front_tyre_c") + " degrees, tread at " + fact("tread_pct") + "%.",
      "Your last lap was " + fact("last_lap") + ", " + fact("laps_left") + " laps to go.",
      "Fuel for 99 laps, you can push.",
  };
}

// How much of what the guard derives from the facts a line finds made.
enum class Kept {
  nothing,  // the first line the guard judges: its store is empty
  moment,   // a line after the first of one moment: the moment's derived facts are kept
  field,    // the first line of a step: the store holds the step before's field
};

// One server line at a time through admission and the final check.
void run_server_lines(benchmark::State& state, Kept kept) {
  const engine::Facts& facts = named_race_facts();
  engine::GuardState start = warm_state();
  const std::vector<std::string> texts = server_lines(facts);
  std::vector<engine::BrainLine> lines;
  for (const std::string& text : texts) lines.push_back(engine::testing::brain_line(text));
  Times times;
  times.calls_us.reserve(1 << 20);
  engine::testing::EarMoment at;
  at.now_s = kNowS;
  const engine::DerivedFacts moment{facts};
  auto ear = [&](engine::GuardState& guard, std::span<const engine::BrainLine> one) {
    return kept == Kept::moment
               ? engine::testing::admit_and_check(guard, at, one, {}, moment, moment)
               : engine::testing::admit_and_check(guard, at, one, {}, facts);
  };
  if (kept == Kept::field) {
    // Every line judged once over the step before, a second earlier.
    engine::GuardState warming = start;
    engine::testing::EarMoment before = at;
    before.now_s = kNowS - 1;
    for (const engine::BrainLine& line : lines)
      (void)engine::testing::admit_and_check(warming, before,
                                             std::span<const engine::BrainLine>(&line, 1), {},
                                             named_race_steps().before);
    start.derived_kept = warming.derived_kept;
  }
  std::size_t next = 0;
  for (auto _ : state) {
    engine::GuardState guard = start;
    engine::claims_forget_kept_texts();
    const std::span<const engine::BrainLine> one(&lines[next], 1);
    next = (next + 1) % lines.size();
    const std::int64_t before = base::alloc_count();
    const double t0 = thread_cpu_us();
    engine::testing::EarOutcome out = ear(guard, one);
    benchmark::DoNotOptimize(out);
    const double t1 = thread_cpu_us();
    times.allocs += base::alloc_count() - before;
    times.results += static_cast<double>(out.said.size());
    if (times.calls_us.size() < times.calls_us.capacity()) times.calls_us.push_back(t1 - t0);
  }
  report(state, times);
  std::string said;
  for (const engine::BrainLine& line : lines) {
    engine::GuardState guard = start;
    const engine::testing::EarOutcome out =
        ear(guard, std::span<const engine::BrainLine>(&line, 1));
    said += out.said.empty() ? std::string("(rejected)") : out.said.front().text;
    said += " | ";
  }
  state.SetLabel(said);
}

void BM_one_server_line_to_the_ear(benchmark::State& state) {
  run_server_lines(state, Kept::nothing);
}
void BM_one_server_line_moment_kept(benchmark::State& state) {
  run_server_lines(state, Kept::moment);
}
void BM_one_server_line_field_kept(benchmark::State& state) {
  run_server_lines(state, Kept::field);
}

// A field of 104 cars, three classes, with names a real entry list has: 103
// rivals besides the player, some of their names not plain ASCII.
std::vector<std::string> field_names() {
  static constexpr std::string_view kFirsts[] = {
      "Marco", "Tom", "Kenji", "Lucas", "Rafael", "Oliver", "Sven", "Bruno", "Paul", "Diego",
      "Hugo",  "Ian", "Jonas", "Theo",  "Emma",   "Nina",   "Caio", "Max",   "Sam",  "André",
      "Kai",   "Lia", "Otto",  "Pedro", "Yuki",   "Chris",  "Anil", "Luca",  "Joel", "Nils"};
  static constexpr std::string_view kSurnames[] = {
      "Bellini",   "Whitfield", "Mori",       "Ferreira", "Moura",    "Grant",     "Dahl",
      "Cardoso",   "Becker",    "Prado",      "Lind",     "Nunes",    "Marsh",     "Lima",
      "Weber",     "Castro",    "Sutherland", "Vidal",    "Rocha",    "Teixeira",  "Holt",
      "Souza",     "Oakley",    "Lopes",      "Halden",   "Moraes",   "Bexley",    "Quist",
      "Tavares",   "Moss",      "Brandt",     "Vaz",      "Sato",     "Okafor",    "Mehta",
      "Bianchi",   "Tanaka",    "Duarte",     "Hartmann", "Kessler",  "Lindqvist", "Novak",
      "Horvath",   "Jansen",    "De Vries",   "Müller",   "Schröder", "Gonçalves", "Araújo",
      "Peña",      "Ødegaard",  "Nyström",    "Kowalski", "Dubois",   "Lefèvre",   "Rossi",
      "Ricci",     "Costa",     "Barros",     "Pires",    "Fontana",  "Keller",    "Wagner",
      "Fischer",   "Hoffmann",  "Schmitt",    "Laurent",  "Moreau",   "Girard",    "Bonnet",
      "Mercier",   "Blanc",     "Ramos",      "Ortega",   "Navarro",  "Iglesias",  "Serrano",
      "Molina",    "Herrera",   "Castillo",   "Ito",      "Watanabe", "Yamamoto",  "Nakamura",
      "Kobayashi", "Suzuki",    "Walsh",      "Murphy",   "Kelly",    "Byrne",     "Ryan",
      "Doyle",     "Sørensen",  "Nielsen",    "Larsen",   "Andersen", "Virtanen",  "Korhonen",
      "Mäkinen",   "Szabó",     "Dvořák",     "Popescu",  "Petrov"};
  static_assert(std::size(kSurnames) == 103);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < std::size(kSurnames); ++i)
    names.push_back(std::string(kFirsts[i % std::size(kFirsts)]) + " " + std::string(kSurnames[i]));
  return names;
}

const engine::Facts& field_facts() {
  static const engine::Facts facts = [] {
    const std::vector<std::string> names = field_names();
    const std::vector<std::string_view> views(names.begin(), names.end());
    engine::digest_news_gate_forget_all();
    engine::Facts at_step;
    int step = 0;
    engine::testing::run_race(
        [&](const engine::testing::Race& r) {
          if (++step == kFactsStep) at_step = engine::digest_build_facts(r.digest, r.snapshot);
        },
        views, 104);
    return at_step;
  }();
  return facts;
}

// Thirty lines of advice said over the last three minutes, one sentence each,
// a few naming a rival.
engine::GuardState field_state_with_advice() {
  engine::GuardState state = warm_state();
  const std::vector<std::string> names = field_names();
  const auto surname = [&](std::size_t i) { return names[i].substr(names[i].rfind(' ') + 1); };
  const std::string advice[] = {
      "Brake a touch later into turn 1.",
      "Carry more speed through turn 2.",
      "Use all the kerb on the exit of turn 3.",
      "Short shift out of turn 4 to save the rears.",
      "Lift and coast before turn 6.",
      "Watch the track limits at turn 7.",
      "Get on the power earlier out of turn 8.",
      "Stay off the inside kerb at turn 9.",
      "Take a tighter line into turn 10.",
      "Save fuel on the back straight.",
      "Keep the tyres in the window, easy on the fronts.",
      "Push now, the gap to " + surname(11) + " is coming down.",
      "Defend the inside into the hairpin, " + surname(20) + " is close.",
      "Let the Hypercar of " + surname(30) + " by into turn 1.",
      "Cover the inside on the main straight.",
      "Brake earlier into the last chicane.",
      "Do not fight " + surname(45) + ", he is on fresher tyres.",
      "Manage the rears through the fast section.",
      "Keep it clean, there is traffic at turn 5.",
      "You are faster than " + surname(50) + " in sector 2.",
      "Go for the gap if " + surname(60) + " runs wide.",
      "Take it easy over the bumps at turn 11.",
      "Hit your marks, the pace is good.",
      "Brake bias one click forward for the next stint.",
      "Look after the fuel, lift earlier into turn 12.",
      "Attack " + surname(70) + " into the first corner.",
      "Use the slipstream of " + surname(80) + " on the straight.",
      "Be careful with the cold tyres on the out lap.",
      "Stay patient behind " + surname(90) + ".",
      "Keep the door shut into the braking zone.",
  };
  static_assert(std::size(advice) == 30);
  double t = kNowS - 170;
  for (const std::string& text : advice) {
    state.said.push_back({t, text});
    t += 5;
  }
  return state;
}

void BM_final_check_104_cars_advice_said(benchmark::State& state) {
  const engine::Facts& facts = field_facts();
  const engine::GuardState start = field_state_with_advice();
  const std::vector<std::string> names = field_names();
  engine::QueuedLine line;
  line.text = names[20].substr(names[20].rfind(' ') + 1) +
              " is right behind, keep the door shut into turn 1. Brake a touch later into "
              "turn 3, you are faster than " +
              names[33].substr(names[33].rfind(' ') + 1) +
              " there. Push now, the gap is coming down.";
  line.made_flag = "green";
  line.kind = "brain";
  line.made_at = kNowS - 2;
  line.expires_at = kNowS + 18;
  engine::queued_line_set_priority(line, engine::Priority::engineer);
  Times times;
  times.calls_us.reserve(1 << 20);
  for (auto _ : state) {
    engine::GuardState guard = start;
    engine::claims_forget_kept_texts();
    engine::QueuedLine picked = line;
    const std::int64_t before = base::alloc_count();
    const double t0 = thread_cpu_us();
    std::optional<engine::CheckedLine> said =
        engine::guard_check_line(guard, kNowS, std::move(picked), true, "green", facts);
    benchmark::DoNotOptimize(said);
    const double t1 = thread_cpu_us();
    times.allocs += base::alloc_count() - before;
    if (said) times.results += 1;
    if (times.calls_us.size() < times.calls_us.capacity()) times.calls_us.push_back(t1 - t0);
  }
  report_call_times(state, times.calls_us, times.allocs);
  state.counters["p50_us"] = percentile(times.calls_us, 0.5);
  state.counters["out_per_call"] =
      benchmark::Counter(times.results, benchmark::Counter::kAvgIterations);
  state.counters["facts"] = static_cast<double>(facts.size());
  engine::GuardState guard = start;
  if (const auto said = engine::guard_check_line(guard, kNowS, line, true, "green", facts))
    state.SetLabel(said->text);
}

BENCHMARK(BM_final_check_three_sentences)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_one_server_line_to_the_ear)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_one_server_line_moment_kept)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_one_server_line_field_kept)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_admit_five_lines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_final_check_104_cars_advice_said)->Unit(benchmark::kMicrosecond);

}  // namespace

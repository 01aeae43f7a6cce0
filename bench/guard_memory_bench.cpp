// The guard's checks that read its memory of what was said, the trend words
// check, taking back an unplayed line, the gap sentence for a bare place line
// and a rewind, on the sizes a race gives them: a said memory full with ten
// minutes of lines (one every 10 s, 60 lines), a field of 24 drivers and a
// two-clause gap line. Every call is timed on its own with the steady clock;
// the counters give the mean, the 99th percentile and the slowest call in
// microseconds, and the allocations per call.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "base/testing/alloc_counter.h"
#include "bench/call_times.h"
#include "engine/guard/claims/guard_memory.h"
#include "engine/guard/review/gap_lines.h"
#include "engine/guard/review/guard_lists.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/line_rule_checks.h"
#include "engine/guard/review/played_memory.h"
#include "engine/guard/review/rewind.h"
#include "engine/guard/review/said_line.h"
#include "engine/guard/review/said_lines.h"
#include "engine/guard/review/trend_words.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/guard/text/text_lists.h"

namespace {

using wendivalo::bench::report_call_times;

using namespace wendivalo;

constexpr double kNowS = 605;
constexpr int kCalls = 20000;

constexpr std::string_view kSurnames[] = {
    "Quorvel", "Brandt", "Okafor", "Lindqvist", "Moreau", "Takeda", "Souza",    "Rossi",
    "Keller",  "Novak",  "Haddad", "Iversen",   "Petrov", "Castro", "Nakamura", "Walsh",
    "Dubois",  "Ferris", "Gallo",  "Horvath",   "Jansen", "Kowal",  "Laine",    "Marsh"};

constexpr std::string_view kSaidTexts[] = {
    "Quorvel is 1.2 ahead, you're catching him.",
    "Tyres look good, keep it up.",
    "Brandt 0.8 behind, he's catching you.",
    "Fuel for 14 laps, on target.",
    "Last lap 1:32.4, good pace.",
    "P5 in class, Okafor ahead.",
    "Track limits, two warnings left.",
    "Rain expected in 10 minutes.",
    "Lindqvist pitted from P3.",
    "Gap steady to Moreau, 2.1 seconds.",
};

engine::Facts race_facts() {
  engine::Facts facts;
  std::string drivers;
  for (const std::string_view surname : kSurnames) {
    drivers += "Alex ";
    drivers += surname;
    drivers += '\n';
  }
  facts["drivers"] = drivers;
  facts["driver_ahead"] = "Alex Quorvel";
  facts["driver_behind"] = "Alex Brandt";
  facts["gap_ahead"] = "1.2";
  facts["gap_behind"] = "2.6";
  facts["trend_ahead"] = "opening";
  facts["trend_behind"] = "steady";
  facts["class_place"] = "5";
  facts["session_kind"] = "race";
  facts["last_lap"] = "1:32.4";
  facts["best_lap"] = "1:31.9";
  for (int i = 0; i < 40; ++i) facts["filler_fact_" + std::to_string(i)] = std::to_string(i * 7);
  return facts;
}

std::deque<engine::SaidLine> full_memory() {
  std::deque<engine::SaidLine> said;
  for (int i = 1; i <= 60; ++i) {
    said.push_back({10.0 * i, std::string(kSaidTexts[static_cast<std::size_t>(i) % 10])});
  }
  return said;
}

// Times `call` once per iteration; `reset` runs between calls, untimed.
template <class Call, class Reset>
void timed_calls(benchmark::State& state, Call&& call, Reset&& reset) {
  std::vector<double> calls_us;
  calls_us.reserve(kCalls);
  std::int64_t allocs = 0;
  for (auto _ : state) {
    const std::int64_t before = base::alloc_count();
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(call());
    const auto end = std::chrono::steady_clock::now();
    allocs += base::alloc_count() - before;
    const double seconds = std::chrono::duration<double>(end - start).count();
    calls_us.push_back(seconds * 1e6);
    state.SetIterationTime(seconds);
    reset();
  }
  report_call_times(state, calls_us, allocs);
}

template <class Call>
void timed_calls(benchmark::State& state, Call&& call) {
  timed_calls(state, call, [] {});
}

// A wrong trend corrected (one log entry per call, drained between calls as
// the engineer drains it every step).
void BM_trend_words_correcting(benchmark::State& state) {
  const engine::Facts facts = race_facts();
  engine::GuardState guard = engine::guard_state_default();
  guard.log.reserve(1);
  timed_calls(
      state,
      [&] {
        return engine::guard_trend_words_check(guard, kNowS,
                                               "Quorvel is 1.2 ahead, he's closing now.", facts);
      },
      [&] { guard.log.clear(); });
}

// The common case: a gap line with no trend word.
void BM_trend_words_no_phrase(benchmark::State& state) {
  const engine::Facts facts = race_facts();
  engine::GuardState guard = engine::guard_state_default();
  timed_calls(state, [&] {
    return engine::guard_trend_words_check(guard, kNowS,
                                           "Quorvel is 1.2 ahead, keep the pressure on.", facts);
  });
}

void BM_recent_said_texts(benchmark::State& state) {
  const std::deque<engine::SaidLine> said = full_memory();
  timed_calls(state, [&] { return engine::guard_recent_said_texts(said, kNowS); });
}

// No line holds a box call, so every line of the ten minutes is read.
void BM_said_lines_since_have_phrase(benchmark::State& state) {
  const std::deque<engine::SaidLine> said = full_memory();
  timed_calls(state, [&] {
    return engine::guard_said_lines_since_have_phrase(said, kNowS - 600,
                                                      engine::kPhraseBookEnglish.box_now);
  });
}

// A new line that repeats none of the last two minutes.
void BM_recent_line_matches(benchmark::State& state) {
  const std::deque<engine::SaidLine> said = full_memory();
  timed_calls(state, [&] {
    return engine::guard_recent_line_matches(said, kNowS, "Keller 3.4 behind, gap opening.");
  });
}

void BM_said_lines_with_age(benchmark::State& state) {
  const std::deque<engine::SaidLine> said = full_memory();
  timed_calls(state, [&] { return engine::guard_said_lines_with_age(said, kNowS, 120); });
}

// Every clause of all 60 lines, keyed against the 24 names.
void BM_recent_said_clauses(benchmark::State& state) {
  const std::deque<engine::SaidLine> said = full_memory();
  const engine::Facts facts = race_facts();
  const std::vector<std::string> names = engine::guard_lowercase_surnames(facts.at("drivers"));
  timed_calls(state, [&] {
    return engine::guard_recent_said_clauses(said, kNowS, names, "advice_repeat");
  });
}

// The guard state with ten minutes of lines said, each with its played-memory
// entry (the ring keeps the last 24).
engine::GuardState ten_minutes_said() {
  engine::GuardState guard = engine::guard_state_default();
  for (int i = 0; i < 60; ++i) {
    const double t = kNowS - 600 + 10.0 * i;
    guard.said.push_back(engine::SaidLine{t, "Gap to Souza is 0.8, keep the pressure on."});
    const engine::SaidMemory memory = engine::guard_said_memory_snapshot(guard);
    guard.place_heard = engine::TimedText{t, "4"};
    engine::guard_played_memory_push(
        guard, engine::PlayedMemory{memory, t, engine::guard_said_memory_snapshot(guard)});
  }
  return guard;
}

void BM_recent_said_lines(benchmark::State& state) {
  const engine::GuardState guard = ten_minutes_said();
  timed_calls(state, [&] { return engine::guard_recent_said_lines(guard, kNowS, 120); });
}

// Each call pushes a line's entry and takes it back, as for a line never played.
void BM_push_and_forget_unplayed_line(benchmark::State& state) {
  engine::GuardState guard = ten_minutes_said();
  guard.log.reserve(1);
  timed_calls(
      state,
      [&] {
        const engine::SaidMemory memory = engine::guard_said_memory_snapshot(guard);
        engine::guard_played_memory_push(guard, engine::PlayedMemory{memory, kNowS - 5, memory});
        guard.said.push_back(engine::SaidLine{kNowS - 5, "P4."});
        return engine::guard_forget_unplayed_line(guard, kNowS - 5);
      },
      [&] { guard.log.clear(); });
}

void BM_gap_lines_check(benchmark::State& state) {
  const engine::GuardState guard = ten_minutes_said();
  const engine::Facts facts{{"driver_ahead", "Luca Rossi"},
                            {"gap_ahead", "0.8"},
                            {"driver_behind", "Max Weber"},
                            {"gap_behind", "1.2"},
                            {"drivers", "Ana Souza\nLuca Rossi\nMax Weber\nLi Bo"}};
  timed_calls(state, [&] { return engine::guard_gap_lines_check(guard, kNowS, "P4.", facts); });
}

// Eight waiting lines, all made before the cut, so every call keeps them all.
void BM_rewind_keeps_eight_lines(benchmark::State& state) {
  engine::GuardState guard = engine::guard_state_default();
  for (int i = 0; i < 8; ++i) {
    engine::QueuedLine line;
    line.text = "Gap {gap_ahead}, keep pushing.";
    line.kind = "brain";
    line.made_at = kNowS - 100 + i;
    guard.queue.push_back(line);
  }
  timed_calls(state, [&] {
    engine::guard_rewind(guard, kNowS, 10);
    return guard.queue.size();
  });
}

#define GUARD_MEMORY_BENCH(fn) \
  BENCHMARK(fn)->Iterations(kCalls)->UseManualTime()->Unit(benchmark::kMicrosecond)

GUARD_MEMORY_BENCH(BM_trend_words_correcting);
GUARD_MEMORY_BENCH(BM_trend_words_no_phrase);
GUARD_MEMORY_BENCH(BM_recent_said_texts);
GUARD_MEMORY_BENCH(BM_said_lines_since_have_phrase);
GUARD_MEMORY_BENCH(BM_recent_line_matches);
GUARD_MEMORY_BENCH(BM_said_lines_with_age);
GUARD_MEMORY_BENCH(BM_recent_said_clauses);
GUARD_MEMORY_BENCH(BM_recent_said_lines);
GUARD_MEMORY_BENCH(BM_push_and_forget_unplayed_line);
GUARD_MEMORY_BENCH(BM_gap_lines_check);
GUARD_MEMORY_BENCH(BM_rewind_keeps_eight_lines);

}  // namespace

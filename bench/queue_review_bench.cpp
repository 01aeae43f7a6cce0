// The guard's queue review as the engineer runs it on every tick: 20 lines
// waiting, half of them with radio topics, and the facts of a three-class
// race at mid-distance. One case holds every line (the car brakes into a
// corner), the other hands the best line to the final check. The counters
// give the mean, the 99th percentile and the slowest call in microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "base/testing/alloc_counter.h"
#include "bench/call_times.h"
#include "engine/digest/facts/build_facts.h"
#include "engine/digest/facts/tests/strategy_scenario.h"
#include "engine/guard/review/queue_review.h"

namespace {

using namespace wendivalo;
using wendivalo::bench::report_call_times;

// Used for the registered iterations, the reserved space and the divisor of said_share, so these
// agree only while each benchmark is registered with this count.
constexpr int kCalls = 2000;

// Both members come from the same race step, so the facts describe exactly this snapshot.
struct Scene {
  snapshot::GameSnapshot snapshot;
  engine::Facts facts;
};

// The race is run once, on the first call, and the benchmarks share the result. It is const, so a
// case that needs another car state must change its own copy.
const Scene& mid_race() {
  static const Scene scene = [] {
    Scene s;
    int steps = 0;
    engine::testing::run_race([&](const engine::testing::Race& race) {
      // Keeps step 800 only. The callback can't stop the race, so the later steps still run but
      // return here without building facts.
      if (++steps != 800) return;
      s.snapshot = race.snapshot;
      s.facts = engine::digest_build_facts(race.digest, race.snapshot);
    });
    return s;
  }();
  return scene;
}

// Builds the same 20 lines for the same time, each of the ten texts used twice. The session flag
// and the lines' own flag are both green, so the flag has not changed since they were made.
engine::GuardState waiting_lines(double now_s) {
  static const char* const kTexts[] = {"{driver_ahead} is {gap_ahead} ahead, closing.",
                                       "Tyres look good, keep the pace.",
                                       "P{class_place}, nice work.",
                                       "{driver_behind} {gap_behind} behind.",
                                       "Fuel is fine to the end.",
                                       "Watch the kerbs in turn 4.",
                                       "Pace is strong this stint.",
                                       "Keep it clean through traffic.",
                                       "You OK? Gap is steady.",
                                       "Lap times are consistent."};
  engine::GuardState state = engine::guard_state_default();
  state.session_flag = "green";
  state.radio_levels.overall = static_cast<std::uint8_t>(engine::Level::less);
  for (int i = 0; i < 20; ++i) {
    engine::QueuedLine line;
    line.text = kTexts[i % 10];
    line.kind = i % 3 == 0 ? "fallback" : "brain";
    line.made_flag = "green";
    // Made one second ago and good for 600 s more. The benchmarks pass the same now_s on each
    // call, so no line reaches its expiry however long the run takes.
    line.made_at = now_s - 1;
    line.expires_at = now_s + 600;
    engine::queued_line_set_priority(
        line, i % 4 == 0 ? engine::Priority::engineer : engine::Priority::info);
    if (i % 2 == 0)
      line.topic_severity = engine::TopicSeverity{{engine::Topic::near_cars}, false, 2};
    state.queue.push_back(std::move(line));
  }
  return state;
}

// The parameter picks the case: false changes the snapshot so the lines are held, true leaves it
// as it was and restores the full queue before each call.
template <bool Hand_over>
void BM_guard_next_line(benchmark::State& state) {
  const Scene& scene = mid_race();
  const double now_s = scene.snapshot.session.time_s;
  snapshot::GameSnapshot snap = scene.snapshot;
  if (snap.player && !Hand_over) {
    snap.player->brake = 0.9;  // no calm moment: every line waits
    snap.player->steering = 0.5;
  }
  const engine::GuardState start = waiting_lines(now_s);
  engine::GuardState guard = start;
  std::vector<double> calls_us;
  calls_us.reserve(kCalls);
  std::int64_t allocs = 0;
  int said_count = 0;
  for (auto _ : state) {
    // A handed-over line would otherwise be missing from the next call's queue. The restore and
    // the clearing of the log come before the measurements start, so neither is counted.
    if (Hand_over) guard = start;
    guard.log.clear();
    const std::int64_t before = base::alloc_count();
    // This is elapsed time, not the thread's CPU time, so a moment when the thread is descheduled
    // shows up in the slowest call.
    const auto begin = std::chrono::steady_clock::now();
    auto said = engine::guard_next_line(guard, now_s, snap, scene.facts);
    said_count += said ? 1 : 0;
    benchmark::DoNotOptimize(said);
    const auto end = std::chrono::steady_clock::now();
    allocs += base::alloc_count() - before;
    const double seconds = std::chrono::duration<double>(end - begin).count();
    calls_us.push_back(seconds * 1e6);
    state.SetIterationTime(seconds);
  }
  report_call_times(state, calls_us, allocs);
  state.counters["facts"] = static_cast<double>(scene.facts.size());
  // 0 means each call held its lines, 1 means each gave one; 500 of 2000 would give 0.25. It shows
  // whether the case really took the path it is named for.
  state.counters["said_share"] = static_cast<double>(said_count) / kCalls;
}

// The final check of the line the hand-over picks, alone.
void BM_answer_check_queued_line(benchmark::State& state) {
  const Scene& scene = mid_race();
  const double now_s = scene.snapshot.session.time_s;
  const engine::GuardState start = waiting_lines(now_s);
  const engine::QueuedLine line = start.queue.front();
  engine::GuardState guard = start;
  std::vector<double> calls_us;
  calls_us.reserve(kCalls);
  std::int64_t allocs = 0;
  for (auto _ : state) {
    // The check is handed the guard itself, so each call starts from the same state, restored
    // outside the timed part.
    guard = start;
    const std::int64_t before = base::alloc_count();
    const auto begin = std::chrono::steady_clock::now();
    auto said = engine::answer_check_queued_line(guard, now_s, line, scene.snapshot.multi_class,
                                                 "green", scene.facts);
    benchmark::DoNotOptimize(said);
    const auto end = std::chrono::steady_clock::now();
    allocs += base::alloc_count() - before;
    const double seconds = std::chrono::duration<double>(end - begin).count();
    calls_us.push_back(seconds * 1e6);
    state.SetIterationTime(seconds);
  }
  report_call_times(state, calls_us, allocs);
}

// The two instantiations get names of their own, so the report tells the waiting case from the
// hand-over.
BENCHMARK(BM_guard_next_line<false>)
    ->Iterations(kCalls)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Name("BM_queue_review_20_waiting");
BENCHMARK(BM_guard_next_line<true>)
    ->Iterations(kCalls)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Name("BM_queue_review_20_hand_over");

BENCHMARK(BM_answer_check_queued_line)
    ->Iterations(kCalls)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

// The guard's memory over a long race: the brain's list of recent lines with
// ten minutes of lines said, taking back an unplayed line from a full played
// memory (with the push that put it there), the gap sentence for a bare place
// line, and a rewind over eight waiting lines that keeps them all.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/testing/alloc_counter.h"
#include "engine/guard/review/gap_lines.h"
#include "engine/guard/review/played_memory.h"
#include "engine/guard/review/rewind.h"
#include "engine/guard/review/said_lines.h"

namespace {

using namespace wendivalo;

void count_allocs(benchmark::State& state, std::int64_t before) {
  state.counters["allocs_per_call"] =
      benchmark::Counter(double(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
}

engine::GuardState ten_minutes_said() {
  engine::GuardState guard = engine::guard_state_default();
  for (int i = 0; i < 60; ++i) {
    const double t = 1000 + 10.0 * i;
    guard.said.push_back(engine::SaidLine{t, "Gap to Souza is 0.8, keep the pressure on."});
    engine::SaidMemory memory = engine::guard_said_memory_snapshot(guard);
    guard.place_heard = engine::TimedText{t, "4"};
    engine::guard_played_memory_push(
        guard, engine::PlayedMemory{memory, t, engine::guard_said_memory_snapshot(guard)});
  }
  return guard;
}

void BM_recent_said_lines(benchmark::State& state) {
  const engine::GuardState guard = ten_minutes_said();
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    std::vector<std::string> lines = engine::guard_recent_said_lines(guard, 1600, 120);
    benchmark::DoNotOptimize(lines);
  }
  count_allocs(state, before);
}
BENCHMARK(BM_recent_said_lines);

void BM_push_and_forget_unplayed_line(benchmark::State& state) {
  engine::GuardState guard = ten_minutes_said();
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    const engine::SaidMemory memory = engine::guard_said_memory_snapshot(guard);
    engine::guard_played_memory_push(guard, engine::PlayedMemory{memory, 1595, memory});
    guard.said.push_back(engine::SaidLine{1595, "P4."});
    benchmark::DoNotOptimize(engine::guard_forget_unplayed_line(guard, 1595));
    guard.log.clear();
  }
  count_allocs(state, before);
}
BENCHMARK(BM_push_and_forget_unplayed_line);

void BM_gap_lines_check(benchmark::State& state) {
  const engine::GuardState guard = ten_minutes_said();
  const engine::Facts facts{{"driver_ahead", "Luca Rossi"},
                            {"gap_ahead", "0.8"},
                            {"driver_behind", "Max Weber"},
                            {"gap_behind", "1.2"},
                            {"drivers", "Ana Souza\nLuca Rossi\nMax Weber\nLi Bo"}};
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    std::string line = engine::guard_gap_lines_check(guard, 1600, "P4.", facts);
    benchmark::DoNotOptimize(line);
  }
  count_allocs(state, before);
}
BENCHMARK(BM_gap_lines_check);

void BM_rewind_keeps_eight_lines(benchmark::State& state) {
  engine::GuardState guard = engine::guard_state_default();
  for (int i = 0; i < 8; ++i) {
    engine::QueuedLine line;
    line.text = "Gap {gap_ahead}, keep pushing.";
    line.kind = "brain";
    line.made_at = 1000 + i;
    guard.queue.push_back(line);
  }
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    engine::guard_rewind(guard, 1600, 10);
    benchmark::DoNotOptimize(guard.queue.data());
  }
  count_allocs(state, before);
}
BENCHMARK(BM_rewind_keeps_eight_lines);

}  // namespace

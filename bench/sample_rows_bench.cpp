// The player's trace rows of the benchmarks' Le Mans race (104 cars, the
// session tracker at 10 Hz): packing a full chunk of 4096 rows whole, the
// push_back of every row (which packs a full chunk a share at a time; target:
// the slowest well under 100 µs, so no step comes near 1 ms), and walking
// the packed rows, as the samples.json writer does. Reported beside: the
// packed bytes a row.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/bench_race.h"
#include "bench/call_times.h"
#include "engine/session/sample_chunk.h"
#include "engine/session/sample_rows.h"
#include "engine/session/session_tracker.h"

namespace {

using namespace wendivalo;

constexpr std::size_t kRows = engine::SampleRows::kChunkRows;

// The first two chunks of the race's trace, rows 4096 on (the race under
// way, not the grid).
const std::vector<engine::TrackerSample>& race_rows() {
  static const std::vector<engine::TrackerSample> rows = [] {
    bench::BenchRace race =
        bench::bench_race(104, snapshot::SessionKind::race, bench::kBenchLeMans);
    race.builder.flashback_reach(0);
    engine::SessionTracker tracker;
    double t = 0;
    while (!tracker.open || tracker.open->samples.back().size() < 3 * kRows) {
      snapshot::testing::ScenarioFrame f = bench::bench_race_step(race, 0.1);
      t += 0.1;
      (void)engine::session_tracker_step_no_event(tracker, 1'700'000'000.0 + t, f.snapshot, {});
    }
    const engine::SampleRows& trace = tracker.open->samples.back();
    std::vector<engine::TrackerSample> out;
    for (auto it = trace.begin(); it != trace.end(); ++it) out.push_back(*it);
    return std::vector<engine::TrackerSample>(out.begin() + kRows, out.begin() + 3 * kRows);
  }();
  return rows;
}

void BM_sample_chunk_seal(benchmark::State& state) {
  const std::vector<engine::TrackerSample>& rows = race_rows();
  const std::span<const engine::TrackerSample> chunk(rows.data(), kRows);
  std::size_t bytes = 0;
  for (auto _ : state) {
    engine::SampleChunk packed = engine::sample_chunk_encode(chunk);
    bytes = packed.bytes.size();
    benchmark::DoNotOptimize(packed);
  }
  state.counters["bytes_a_row"] = static_cast<double>(bytes) / kRows;
  state.counters["plain_over_packed"] =
      static_cast<double>(kRows * sizeof(engine::TrackerSample)) / static_cast<double>(bytes);
}
BENCHMARK(BM_sample_chunk_seal)->Unit(benchmark::kMicrosecond);

void BM_sample_rows_push(benchmark::State& state) {
  const std::vector<engine::TrackerSample>& rows = race_rows();
  std::vector<double> calls_us;
  calls_us.reserve(4 * rows.size());
  for (auto _ : state) {
    engine::SampleRows trace;
    for (int lap = 0; lap < 2; ++lap) {
      for (const engine::TrackerSample& row : rows) {
        const auto start = std::chrono::steady_clock::now();
        trace.push_back(row);
        calls_us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
      }
    }
    benchmark::DoNotOptimize(trace);
  }
  state.counters["p99_us"] = bench::percentile(calls_us, 0.99);
  state.counters["max_us"] = *std::max_element(calls_us.begin(), calls_us.end());
}
BENCHMARK(BM_sample_rows_push)->Unit(benchmark::kMicrosecond);

void BM_sample_rows_walk(benchmark::State& state) {
  const engine::SampleRows rows(race_rows());  // two packed chunks
  for (auto _ : state) {
    float sum = 0;
    for (const engine::TrackerSample& row : rows) sum += row[3];
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows.size()));
}
BENCHMARK(BM_sample_rows_walk)->Unit(benchmark::kMicrosecond);

}  // namespace

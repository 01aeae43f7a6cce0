// The contact reader's cost per snapshot with a long results stream: the game
// adapter hands over every incident line of the session in every snapshot,
// here 2,000 of them. With the remembered read position only new lines are
// looked at; the full scan below is what checking every line against the
// set of lines already met would cost instead.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

#include "base/testing/alloc_counter.h"
#include "engine/events/results_stream.h"

namespace {

using namespace wendivalo;

constexpr int kLines = 2000;

std::string incident_line(int i) {
  return fmt::format(
      R"(<Incident et="{:.1f}">Driver Number{}({}) reported contact ({:.2f}) with another vehicle Driver Number{}({})</Incident>)",
      100.0 + i * 0.7, i % 24, i % 24, 20.0 + (i * 37) % 900, (i + 5) % 24, (i + 5) % 24);
}

std::vector<std::string> stream(int lines) {
  std::vector<std::string> out;
  for (int i = 0; i < lines; ++i) out.push_back(incident_line(i));
  return out;
}

snapshot::CarSnapshot player() {
  snapshot::CarSnapshot car;
  car.driver = "Driver Number3";
  car.is_player = true;
  return car;
}

// A quiet snapshot: the whole stream again, nothing new in it.
void BM_incident_contacts_collect_quiet(benchmark::State& state) {
  const std::vector<std::string> lines = stream(kLines);
  const snapshot::CarSnapshot me = player();
  engine::SeenLines seen;
  engine::incident_contacts_collect(lines, seen, me);
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) benchmark::DoNotOptimize(engine::incident_contacts_collect(lines, seen, me));
  state.counters["allocs_per_snapshot"] = benchmark::Counter(
      double(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_incident_contacts_collect_quiet);

// A growing stream: each snapshot holds one line more, up to 2,000 lines
// beyond the first 2,000, then the session starts again.
void BM_incident_contacts_collect_growing(benchmark::State& state) {
  const std::vector<std::string> all = stream(2 * kLines);
  const snapshot::CarSnapshot me = player();
  std::vector<std::string> lines(all.begin(), all.begin() + kLines);
  engine::SeenLines seen;
  engine::incident_contacts_collect(lines, seen, me);
  for (auto _ : state) {
    if (lines.size() == all.size()) {
      state.PauseTiming();
      lines.assign(all.begin(), all.begin() + kLines);
      seen = {};
      engine::incident_contacts_collect(lines, seen, me);
      state.ResumeTiming();
    }
    lines.push_back(all[lines.size()]);
    benchmark::DoNotOptimize(engine::incident_contacts_collect(lines, seen, me));
  }
}
BENCHMARK(BM_incident_contacts_collect_growing);

// For comparison: every line of a quiet snapshot looked up in the set.
void BM_incident_lines_full_scan_quiet(benchmark::State& state) {
  const std::vector<std::string> lines = stream(kLines);
  const std::unordered_set<std::string> seen(lines.begin(), lines.end());
  for (auto _ : state) {
    std::size_t fresh = 0;
    for (const std::string& line : lines) fresh += seen.contains(line) ? 0 : 1;
    benchmark::DoNotOptimize(fresh);
  }
}
BENCHMARK(BM_incident_lines_full_scan_quiet);

}  // namespace

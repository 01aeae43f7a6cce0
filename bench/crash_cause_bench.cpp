// The crash-cause tracker once per snapshot at 60 Hz with 40 cars on track.
// Snapshots are built before the loop; once the 8 s trace has filled, a step
// should allocate nothing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/testing/alloc_counter.h"
#include "engine/digest/crash_cause.h"
#include "snapshot/testing/scenario_builder.h"

namespace {

using namespace wendivalo;
using namespace wendivalo::engine;
using snapshot::testing::ScenarioBuilder;

constexpr double kStepS = 1.0 / 60;

const std::vector<snapshot::GameSnapshot>& field_snapshots() {
  // Built on the first call and shared from then on, so repeated runs of the benchmark function
  // don't simulate the race again.
  static const std::vector<snapshot::GameSnapshot> snaps = [] {
    ScenarioBuilder race(snapshot::Sim::lmu);
    race.track("Testring", 5000);
    race.add_player("Me", {100.0});
    // The values go from 99.05 to 100.95: 19 cars lie below the player's 100.0, car 20 matches it
    // and 19 lie above.
    for (int i = 1; i < 40; ++i) race.add_car("Driver " + std::to_string(i), {99.0 + 0.05 * i});
    std::vector<snapshot::GameSnapshot> out;
    for (const auto& frame : race.run(20, kStepS)) out.push_back(frame.snapshot);
    return out;
  }();
  return snaps;
}

GuideCorner corner_at(double start_m, const char* name) {
  return GuideCorner{GuideCornerSpan{start_m, start_m + 120}, name, "", "medium", true, false};
}

void BM_crash_cause(benchmark::State& state) {
  const auto& snaps = field_snapshots();
  const std::vector<GuideCorner> corners{corner_at(400, "One"), corner_at(1800, "Two"),
                                         corner_at(3300, "Three")};
  CornerBook book;
  // The book keeps pointers into corners, so that vector must outlive it and not grow. The loop
  // variable has to be a reference, or the pointers would refer to a dead copy.
  for (const GuideCorner& c : corners) book.corners.push_back(&c);
  CrashWatch watch;
  double t = 0;
  std::size_t i = 0;
  // Fill the trace before counting.
  for (int warm = 0; warm < 9 * 60; ++warm, t += kStepS) {
    // 540 steps make 9 s, one more than the trace holds; t and i then carry on into the timed loop
    // without a break.
    crash_cause(watch, t, snaps[i], true, book);
    i = (i + 1) % snaps.size();
  }
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    crash_cause(watch, t, snaps[i], true, book);
    benchmark::DoNotOptimize(watch);
    // The clock keeps rising when the index wraps, although the cars jump back to their first
    // positions.
    t += kStepS;
    i = (i + 1) % snaps.size();
  }
  state.counters["allocs_per_snapshot"] = benchmark::Counter(
      double(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_crash_cause);

}  // namespace

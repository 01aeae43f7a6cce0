// The status command's body and its JSON on a maximal live status: 50 radio
// lines with their lives, 30 timeline events, a full engineer context, the
// REST game_state and session_info grown to about 50 KB each, every switch,
// an import and an update offer.
//
// - the whole call (the copies under each lock, the record, the JSON): target
//   p99 under 1 ms; allocations and bytes per call reported.
// - the live status's lock as the call holds it (the whole copy): target p99
//   under 50 µs.
// Times on the thread's CPU clock, except the lock hold, which is wall time
// between taking and letting go of the lock (what the collector waits for).
//
// WENDIVALO_BENCH_CALLS sets the number of calls (a run under callgrind needs
// few).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "app/commands/status_command.h"
#include "app/records/page_records.h"
#include "app/shell/engine.h"
#include "base/testing/alloc_counter.h"
#include "bench/call_times.h"
#include "bench/full_live_status.h"
#include "collector/status/live_status.h"

namespace {

using namespace wendivalo;

constexpr std::size_t kRestBytes = 50 * 1024;

int status_calls(int n) {
  const char* wanted = std::getenv("WENDIVALO_BENCH_CALLS");
  const int given = wanted ? std::atoi(wanted) : 0;
  return given > 0 ? given : n;
}

double wall_us() {
  return std::chrono::duration<double, std::micro>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void fill_engine(app::Engine& engine, app::Updates& updates) {
  engine.recordings_root = "/home/driver/Documents/Wendivalo/recordings";
  {
    std::lock_guard<std::mutex> lock(engine.settings->lock);
    engine.settings->settings = bench::full_settings();
  }
  engine.live->with([](collector::LiveStatus& s) { s = bench::full_status(kRestBytes); });
  engine.collector.running->store(true);
  {
    std::lock_guard<std::mutex> lock(engine.import->lock);
    engine.import->progress = app::ImportProgress{7, "/home/driver/r/spa", 0.42, false, {}, {}};
  }
  std::lock_guard<std::mutex> lock(updates.offer.lock);
  updates.offer.offer = app::UpdateOffer{"0.14.0", false, "ask", 0.0, std::nullopt};
}

void BM_status_reply(benchmark::State& state) {
  app::Engine engine;
  app::Updates updates;
  fill_engine(engine, updates);
  if (!engine.live->with(
          [](const collector::LiveStatus& s) { return s.brain_context != nullptr; })) {
    state.SkipWithError("the race gave no question moment");
    return;
  }
  std::vector<double> us;
  std::int64_t allocs = 0;
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    const std::int64_t before = base::alloc_count();
    const double start = bench::thread_cpu_us();
    std::string text = app::app_status_to_json(app::status_record(engine, updates));
    us.push_back(bench::thread_cpu_us() - start);
    allocs += base::alloc_count() - before;
    bytes += text.size();
    benchmark::DoNotOptimize(text);
  }
  bench::report_call_times(state, us, allocs);
  state.counters["p50_us"] = bench::percentile(us, 0.5);
  state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(us.size());
}
BENCHMARK(BM_status_reply)->Iterations(status_calls(3000))->Unit(benchmark::kMicrosecond);

// The hold of the live status's lock by the status call: its one copy.
void BM_status_live_lock_hold(benchmark::State& state) {
  app::Engine engine;
  app::Updates updates;
  fill_engine(engine, updates);
  std::vector<double> held;
  std::int64_t allocs = 0;
  for (auto _ : state) {
    const std::int64_t before = base::alloc_count();
    double start = 0;
    collector::LiveStatus copy = engine.live->with([&](const collector::LiveStatus& s) {
      start = wall_us();
      collector::LiveStatus out = s;
      held.push_back(wall_us() - start);
      return out;
    });
    allocs += base::alloc_count() - before;
    benchmark::DoNotOptimize(copy);
  }
  bench::report_call_times(state, held, allocs, "allocs_under_lock");
  state.counters["p50_us"] = bench::percentile(held, 0.5);
}
BENCHMARK(BM_status_live_lock_hold)->Iterations(status_calls(3000))->Unit(benchmark::kMicrosecond);

}  // namespace

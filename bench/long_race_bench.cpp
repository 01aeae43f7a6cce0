// A 24-hour race of 104 cars stepped through the whole collector step at
// 10 Hz, faster than real time, with the sessions saved under a scratch
// folder and the saves drained every hour: the resident memory of the
// process at each hour and the slowest step (on the collector thread's CPU
// clock). WENDIVALO_BENCH_HOURS shortens the race.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "bench/bench_race.h"
#include "collector/collector_tick.h"
#include "collector/engineer/engineer.h"
#include "collector/live_status.h"
#include "collector/session_folder.h"
#include "collector/testing/temp_folder.h"
#include "snapshot/testing/scenario_builder.h"

namespace {

using namespace wendivalo;

constexpr double kStepS = 0.1;
constexpr double kStartUnix = 1'700'000'000.0;

// VmRSS or VmHWM of /proc/self/status, in MiB.
double status_mib(const std::string& field) {
  std::ifstream in("/proc/self/status");
  std::string key;
  while (in >> key) {
    if (key == field) {
      double kib = 0;
      in >> kib;
      return kib / 1024.0;
    }
    in.ignore(1 << 12, '\n');
  }
  return 0;
}

int race_hours() {
  const char* hours = ::getenv("WENDIVALO_BENCH_HOURS");
  const int wanted = hours ? std::atoi(hours) : 24;
  return wanted > 0 ? wanted : 24;
}

void BM_long_race(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  const int hours = race_hours();
  for (auto _ : state) {
    collector::testing::TempFolder scratch;
    auto folder = std::make_shared<collector::SessionFolder>();
    folder->status = std::make_shared<collector::SharedLiveStatus>();
    folder->start = std::chrono::steady_clock::now();
    collector::EngineerState engineer = collector::engineer_state_new(std::nullopt, "bench", "en");
    engineer.folder = folder;
    engineer.sessions_root = scratch / "sessions";

    snapshot::testing::ScenarioBuilder race =
        bench::bench_ring_session(cars, snapshot::SessionKind::race, {"LMP2", "GT3", "GT3"});
    race.flashback_reach(0);  // the builder's own history of the field is no part of the program
    const long steps_per_hour = static_cast<long>(3600 / kStepS);
    double slowest_s = 0;
    double slowest_after_first_s = 0;
    double t = 0;
    for (int hour = 1; hour <= hours; ++hour) {
      double slowest_in_hour_s = 0;
      for (long i = 0; i < steps_per_hour; ++i) {
        snapshot::testing::ScenarioFrame f = race.step(kStepS);
        t += kStepS;
        const double start = bench::thread_cpu_s();
        collector::collector_tick(engineer, std::move(f.snapshot), t, kStartUnix + t);
        const double took = bench::thread_cpu_s() - start;
        slowest_in_hour_s = std::max(slowest_in_hour_s, took);
        if (hour > 1 || i > 0) slowest_after_first_s = std::max(slowest_after_first_s, took);
      }
      collector::session_saves_finish(engineer);
      slowest_s = std::max(slowest_s, slowest_in_hour_s);
      const double rss = status_mib("VmRSS:");
      const std::size_t rows =
          engineer.tracker.open ? engineer.tracker.open->samples.back().size() : 0;
      std::fprintf(stderr, "hour %2d: resident %.1f MiB, slowest step %.2f ms, %zu rows\n", hour,
                   rss, slowest_in_hour_s * 1e3, rows);
      state.counters["rss_h" + std::to_string(hour) + "_MiB"] = rss;
    }
    collector::game_gone_close(engineer, kStartUnix + t);
    collector::session_saves_finish(engineer);
    state.counters["slowest_step_ms"] = slowest_s * 1e3;
    state.counters["slowest_after_first_ms"] = slowest_after_first_s * 1e3;
    state.counters["peak_rss_MiB"] = status_mib("VmHWM:");
  }
}
BENCHMARK(BM_long_race)->Arg(104)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

// A 24-hour race of 104 cars on the benchmark race (bench_race.h: three
// classes, stops, local and full-course yellows) at Le Mans and at Spa,
// stepped through the whole collector step at 10 Hz, faster than real time,
// with the sessions saved under a scratch folder and the saves drained every
// hour: for each hour the median, 99th percentile and slowest step (on the
// collector thread's CPU clock; whether it said a line and built its whole
// facts), the heap allocations of a step on that thread (the saves' writer
// thread allocates beside it) and the resident memory of the process, with
// the collector's heap in use and the bytes the player's trace rows take,
// and the page faults the steps took on the collector thread: the major
// ones (the page read from the disk, such as code the system dropped from
// memory while it went unused) in the hour and in its slowest step.
// WENDIVALO_BENCH_HOURS shortens the race.
//
// Give it two cores (taskset -c 5,6): the collector's thread takes the first
// and the saves' writer the other. The race runs some 400 times faster than
// real time, so the writer's saves of the whole trace, every 300 s of
// racing, keep it busy for about a quarter of the run late in the race. On
// the collector's core it would slow the steps it shares the caches with,
// where live it saves for some 0.2 s in 300.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/testing/alloc_counter.h"
#include "bench/bench_engineer.h"
#include "bench/bench_race.h"
#include "bench/call_times.h"
#include "collector/engineer/engineer.h"
#include "collector/loop/collector_tick.h"
#include "collector/session/session_folder.h"
#include "collector/status/live_status.h"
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

// Resident memory by kind of mapping, in MiB, from /proc/self/smaps: the
// main heap, anonymous maps (the other threads' arenas, blocks mapped on
// their own, stacks) and files (the program and its libraries).
struct ResidentKinds {
  double heap = 0;
  double anonymous = 0;
  double files = 0;
};

ResidentKinds resident_kinds() {
  ResidentKinds kinds;
  std::ifstream in("/proc/self/smaps");
  std::string line;
  double* into = nullptr;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (line.rfind("Rss:", 0) == 0) {
      if (into) *into += std::atof(line.c_str() + 4) / 1024.0;
      continue;
    }
    // A mapping's first line: "start-end perms offset dev inode [path]".
    const std::size_t dash = line.find('-');
    if (dash == std::string::npos || line.find(' ') < dash) continue;
    const std::size_t path = line.find_first_of("/[", line.find(' '));
    if (path == std::string::npos) {
      into = &kinds.anonymous;
    } else if (line.compare(path, 6, "[heap]") == 0) {
      into = &kinds.heap;
    } else if (line[path] == '/') {
      into = &kinds.files;
    } else {
      into = &kinds.anonymous;
    }
  }
  return kinds;
}

// Given two cores or more, the collector's thread keeps the first and the
// threads started while `start` runs (the saves' writer) get the others, so
// the scheduler never puts the two on one core. With one core both share it.
template <typename Start>
auto on_cores_apart(Start start) {
  // The cores given at the start: the races after the first find this
  // thread already on one of them.
  static const cpu_set_t all = [] {
    cpu_set_t given;
    CPU_ZERO(&given);
    if (sched_getaffinity(0, sizeof given, &given) != 0) CPU_ZERO(&given);
    return given;
  }();
  if (CPU_COUNT(&all) < 2) return start();
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  cpu_set_t rest = all;
  CPU_CLR(first, &rest);
  pthread_setaffinity_np(pthread_self(), sizeof rest, &rest);
  auto started = start();  // new threads take the caller's cores
  cpu_set_t mine;
  CPU_ZERO(&mine);
  CPU_SET(first, &mine);
  pthread_setaffinity_np(pthread_self(), sizeof mine, &mine);
  return started;
}

int race_hours() {
  const char* hours = ::getenv("WENDIVALO_BENCH_HOURS");
  const int wanted = hours ? std::atoi(hours) : 24;
  return wanted > 0 ? wanted : 24;
}

void BM_long_race(benchmark::State& state, std::string_view track) {
  const int cars = static_cast<int>(state.range(0));
  const int hours = race_hours();
  for (auto _ : state) {
    collector::testing::TempFolder scratch;
    collector::EngineerState engineer =
        on_cores_apart([&] { return bench::bench_engineer(scratch.path()); });

    bench::BenchRace race = bench::bench_race(cars, snapshot::SessionKind::race, track);
    // The builder's own history of the field is no part of the program.
    race.builder.flashback_reach(0);
    const long steps_per_hour = static_cast<long>(3600 / kStepS);
    double slowest_s = 0;
    double slowest_after_first_s = 0;
    double worst_p50_us = 0;
    double t = 0;
    std::vector<double> hour_us;
    hour_us.reserve(static_cast<std::size_t>(steps_per_hour));
    for (int hour = 1; hour <= hours; ++hour) {
      double slowest_in_hour_s = 0;
      bool slowest_said = false;   // the slowest step said a radio line
      bool slowest_built = false;  // it built its whole facts
      std::int64_t allocs = 0;
      long major_faults = 0;
      bench::Faults slowest_faults;
      hour_us.clear();
      for (long i = 0; i < steps_per_hour; ++i) {
        snapshot::testing::ScenarioFrame f = bench::bench_race_step(race, kStepS);
        t += kStepS;
        const std::int64_t before = base::alloc_count_this_thread();
        const std::uint64_t said_before = engineer.radio_seq;
        const bench::Faults faults_before = bench::thread_faults();
        const double start = bench::thread_cpu_s();
        collector::collector_tick(engineer, std::move(f.snapshot), t, kStartUnix + t);
        const double took = bench::thread_cpu_s() - start;
        const bench::Faults faults = bench::thread_faults_since(faults_before);
        major_faults += faults.major;
        allocs += base::alloc_count_this_thread() - before;
        hour_us.push_back(took * 1e6);
        if (took > slowest_in_hour_s) {
          slowest_in_hour_s = took;
          slowest_faults = faults;
          slowest_said = engineer.radio_seq != said_before;
          slowest_built = engineer.facts_built;
        }
        if (hour > 1 || i > 0) slowest_after_first_s = std::max(slowest_after_first_s, took);
      }
      collector::session_saves_finish(engineer);
      slowest_s = std::max(slowest_s, slowest_in_hour_s);
      const double p50 = bench::percentile(hour_us, 0.5);
      worst_p50_us = std::max(worst_p50_us, p50);
      const double rss = status_mib("VmRSS:");
      // The main arena's bytes in use and the blocks mapped on their own
      // (the long lists); the saves' thread has an arena of its own.
      const struct mallinfo2 info = ::mallinfo2();
      const double heap = static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
      const engine::SampleRows* trace =
          engineer.tracker.open ? &engineer.tracker.open->samples.back() : nullptr;
      const std::size_t rows = trace ? trace->size() : 0;
      const double rows_mib =
          trace ? static_cast<double>(trace->bytes_held()) / (1024.0 * 1024.0) : 0;
      const ResidentKinds kinds = resident_kinds();
      std::fprintf(stderr,
                   "hour %2d: p50 %.0f us, p99 %.0f us, slowest step %.2f ms (%s, %s, page "
                   "faults %ld major, %ld minor), major page faults %ld, %.1f "
                   "allocations a step, resident %.1f MiB (heap in use %.1f MiB; resident: heap "
                   "%.1f, anonymous %.1f, files %.1f), %zu rows in %.1f MiB\n",
                   hour, p50, bench::percentile(hour_us, 0.99), slowest_in_hour_s * 1e3,
                   slowest_said ? "said a line" : "said none",
                   slowest_built ? "built its facts" : "built none", slowest_faults.major,
                   slowest_faults.minor, major_faults,
                   static_cast<double>(allocs) / static_cast<double>(steps_per_hour), rss, heap,
                   kinds.heap, kinds.anonymous, kinds.files, rows, rows_mib);
      state.counters["rss_h" + std::to_string(hour) + "_MiB"] = rss;
    }
    collector::game_gone_close(engineer, kStartUnix + t);
    collector::session_saves_finish(engineer);
    state.counters["slowest_step_ms"] = slowest_s * 1e3;
    state.counters["slowest_after_first_ms"] = slowest_after_first_s * 1e3;
    state.counters["worst_hour_p50_us"] = worst_p50_us;
    state.counters["peak_rss_MiB"] = status_mib("VmHWM:");
  }
}
BENCHMARK_CAPTURE(BM_long_race, le_mans, bench::kBenchLeMans)
    ->Arg(104)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_long_race, spa, bench::kBenchTrack)
    ->Arg(104)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

// The engineer's first moments in a fresh process, and its largest steps over
// a long race.
//
// BM_first_step runs in a forked child each time, so nothing the process has
// built before counts: the engineer state's creation (where the program
// starts), the first step of a race, the largest of the steps after it, and
// the first and second facts builds after 200 s of racing; time on the
// thread's CPU clock and allocations.
//
// BM_step_spikes drives the engineer's step over a race of the given cars at
// 10 Hz with a full-course yellow every 20 minutes, and reports p50, p99 and
// the largest step after the first, and the most allocations one step made
// (a sign of the whole field's buffers growing together).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/testing/alloc_counter.h"
#include "bench/bench_race.h"
#include "collector/engineer/engineer.h"
#include "engine/digest/facts/build_facts.h"
#include "snapshot/testing/scenario_builder.h"

namespace {

using namespace wendivalo;
using snapshot::testing::ScenarioBuilder;

constexpr double kStepS = 0.1;

ScenarioBuilder race_of(int cars) {
  // The realistic field at Spa; this benchmark scripts its own yellows.
  return bench::bench_race(cars).builder;
}

using bench::thread_cpu_s;

struct Timed {
  double s = 0;
  double allocs = 0;
};

template <typename F>
Timed timed(F&& f) {
  const std::int64_t before = base::alloc_count();
  const double start = thread_cpu_s();
  f();
  const double end = thread_cpu_s();
  return {end - start, static_cast<double>(base::alloc_count() - before)};
}

// What the child reports, in this order.
enum Slot {
  kStartS,
  kStartAllocs,
  kFirstStepS,
  kFirstStepAllocs,
  kSecondStepS,
  kLargestStepS,
  kFirstFactsS,
  kFirstFactsAllocs,
  kSecondFactsS,
  kSecondFactsAllocs,
  kSlots
};

std::array<double, kSlots> first_moments(int cars) {
  std::array<double, kSlots> out{};
  ScenarioBuilder race = race_of(cars);
  snapshot::testing::ScenarioFrame f = race.step(kStepS);
  collector::EngineerState state;
  const Timed start =
      timed([&] { state = collector::engineer_state_new(std::nullopt, "bench", "en"); });
  out[kStartS] = start.s;
  out[kStartAllocs] = start.allocs;
  const Timed first = timed([&] { (void)collector::engineer_step(state, f.t, f.snapshot); });
  out[kFirstStepS] = first.s;
  out[kFirstStepAllocs] = first.allocs;
  for (int i = 1; i < 2000; ++i) {
    f = race.step(kStepS);
    const Timed step = timed([&] { (void)collector::engineer_step(state, f.t, f.snapshot); });
    if (i == 1) out[kSecondStepS] = step.s;
    out[kLargestStepS] = std::max(out[kLargestStepS], step.s);
  }
  engine::Facts facts;
  const Timed first_facts =
      timed([&] { facts = engine::digest_build_facts(state.digest, f.snapshot); });
  f = race.step(kStepS);
  (void)collector::engineer_step(state, f.t, f.snapshot);
  const Timed second_facts =
      timed([&] { facts = engine::digest_build_facts(state.digest, f.snapshot); });
  benchmark::DoNotOptimize(facts);
  out[kFirstFactsS] = first_facts.s;
  out[kFirstFactsAllocs] = first_facts.allocs;
  out[kSecondFactsS] = second_facts.s;
  out[kSecondFactsAllocs] = second_facts.allocs;
  return out;
}

// Runs `first_moments` in a child process: a fresh process each time.
bool first_moments_in_child(int cars, std::array<double, kSlots>& out) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    close(fds[0]);
    const std::array<double, kSlots> got = first_moments(cars);
    const ssize_t n = write(fds[1], got.data(), sizeof got);
    _exit(n == static_cast<ssize_t>(sizeof got) ? 0 : 1);
  }
  close(fds[1]);
  std::size_t read_bytes = 0;
  auto* bytes = reinterpret_cast<char*>(out.data());
  while (read_bytes < sizeof out) {
    const ssize_t n = read(fds[0], bytes + read_bytes, sizeof out - read_bytes);
    if (n <= 0) break;
    read_bytes += static_cast<std::size_t>(n);
  }
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return read_bytes == sizeof out && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_first_step(benchmark::State& state) {
  std::array<double, kSlots> sum{};
  for (auto _ : state) {
    std::array<double, kSlots> got{};
    if (!first_moments_in_child(static_cast<int>(state.range(0)), got)) {
      state.SkipWithError("the child process failed");
      return;
    }
    for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += got[i];
    state.SetIterationTime(got[kFirstStepS]);
  }
  const auto avg = [&](Slot s) {
    return benchmark::Counter(sum[s], benchmark::Counter::kAvgIterations);
  };
  const auto avg_ms = [&](Slot s) {
    return benchmark::Counter(sum[s] * 1e3, benchmark::Counter::kAvgIterations);
  };
  state.counters["start_ms"] = avg_ms(kStartS);
  state.counters["start_allocs"] = avg(kStartAllocs);
  state.counters["step1_ms"] = avg_ms(kFirstStepS);
  state.counters["step1_allocs"] = avg(kFirstStepAllocs);
  state.counters["step2_ms"] = avg_ms(kSecondStepS);
  state.counters["largest_later_step_ms"] = avg_ms(kLargestStepS);
  state.counters["facts1_ms"] = avg_ms(kFirstFactsS);
  state.counters["facts1_allocs"] = avg(kFirstFactsAllocs);
  state.counters["facts2_ms"] = avg_ms(kSecondFactsS);
  state.counters["facts2_allocs"] = avg(kSecondFactsAllocs);
}
BENCHMARK(BM_first_step)
    ->Arg(40)
    ->Arg(104)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

constexpr double kYellowEveryS = 20 * 60;
constexpr double kYellowS = 3 * 60;

void BM_step_spikes(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  const auto steps = static_cast<std::int64_t>(state.range(1) * 60 / kStepS);
  for (auto _ : state) {
    ScenarioBuilder race = race_of(cars);
    collector::EngineerState engineer = collector::engineer_state_new(std::nullopt, "bench", "en");
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(steps));
    double largest_at_s = 0;
    double largest = 0;
    std::int64_t most_allocs = 0;
    double most_allocs_at_s = 0;
    for (std::int64_t i = 0; i < steps; ++i) {
      const double clock = race.session_clock();
      const bool yellow = clock > kYellowEveryS && std::fmod(clock, kYellowEveryS) < kYellowS;
      race.phase(yellow ? snapshot::SessionPhase::full_course_yellow
                        : snapshot::SessionPhase::green);
      const snapshot::testing::ScenarioFrame f = race.step(kStepS);
      const std::int64_t allocs_before = base::alloc_count();
      const double start = thread_cpu_s();
      (void)collector::engineer_step(engineer, f.t, f.snapshot);
      const double took = thread_cpu_s() - start;
      const std::int64_t allocs = base::alloc_count() - allocs_before;
      if (i == 0) continue;
      times.push_back(took);
      if (allocs > most_allocs) {
        most_allocs = allocs;
        most_allocs_at_s = clock;
      }
      if (took > largest) {
        largest = took;
        largest_at_s = clock;
      }
    }
    std::sort(times.begin(), times.end());
    const auto at = [&](double q) {
      return times[static_cast<std::size_t>(q * static_cast<double>(times.size() - 1))];
    };
    state.SetIterationTime(largest);
    state.counters["p50_us"] = at(0.5) * 1e6;
    state.counters["p99_us"] = at(0.99) * 1e6;
    state.counters["p999_us"] = at(0.999) * 1e6;
    state.counters["largest_us"] = largest * 1e6;
    state.counters["largest_at_s"] = largest_at_s;
    state.counters["most_allocs"] = static_cast<double>(most_allocs);
    state.counters["most_allocs_at_s"] = most_allocs_at_s;
  }
}
BENCHMARK(BM_step_spikes)
    ->ArgNames({"cars", "minutes"})
    ->Args({40, 60})
    ->Args({104, 60})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

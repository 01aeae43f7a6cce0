// The race context written as JSON on the 40-car Spa race (bench_race.h):
// every 2 s of race time the real digest builds the question moment (timed
// apart), which is then written straight as text in the server form and, with
// a full server answer, as the pages' brain context. Per write: the mean, 99th
// percentile and slowest time on the thread's CPU clock, the bytes written and
// the allocations; and what both writes add to the moment's own cost. The same
// two writes through a json::Value tree (built, sorted for the server, printed)
// are timed beside them ("server_tree", "page_tree"). A second benchmark writes
// one context again and again, stage by stage, to show where a warm write's
// time goes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/json_writer.h"
#include "base/testing/alloc_counter.h"
#include "bench/bench_race.h"
#include "bench/call_times.h"
#include "bench/full_answer.h"
#include "collector/records/decision_reply.h"
#include "collector/records/engineer_context_json.h"
#include "engine/digest/digest_state.h"
#include "engine/digest/digest_tick.h"
#include "engine/moments/question_moment.h"

namespace {

using namespace wendivalo;

constexpr double kStepS = 0.1;
constexpr int kWarmTicks = 3000;        // 300 s: two laps done, trails full
constexpr int kTicksBetweenCalls = 20;  // 2 s of race time

struct Timing {
  std::vector<double> us;
  std::int64_t allocs = 0;
  std::uint64_t bytes = 0;
};

void report(benchmark::State& state, const char* name, const Timing& t) {
  double sum = 0;
  for (double us : t.us) sum += us;
  const std::string n(name);
  state.counters[n + "_mean_us"] = sum / static_cast<double>(t.us.size());
  state.counters[n + "_p99_us"] = bench::percentile(t.us, 0.99);
  state.counters[n + "_max_us"] = *std::max_element(t.us.begin(), t.us.end());
  if (t.bytes > 0)
    state.counters[n + "_bytes"] = static_cast<double>(t.bytes) / static_cast<double>(t.us.size());
  state.counters[n + "_allocs"] = static_cast<double>(t.allocs) / static_cast<double>(t.us.size());
}

double mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return sum / static_cast<double>(v.size());
}

void BM_engineer_context_json(benchmark::State& state) {
  bench::BenchRace race = bench::bench_race(static_cast<int>(state.range(0)));
  race.builder.flashback_reach(0);
  engine::DigestState digest;
  snapshot::testing::ScenarioFrame f;
  for (int i = 0; i < kWarmTicks; ++i) {
    f = bench::bench_race_step(race, kStepS);
    engine::digest_tick(digest, f.t, f.snapshot);
  }
  const collector::Answer answer = bench::full_answer();
  const std::vector<std::string> said = {"[12 s ago] Box this lap.", "[40 s ago] Gap 1.2.",
                                         "[95 s ago] Yellow in sector 2."};
  Timing moment, server, page, server_tree, page_tree;
  for (auto _ : state) {
    for (int i = 0; i < kTicksBetweenCalls; ++i) {
      f = bench::bench_race_step(race, kStepS);
      engine::digest_tick(digest, f.t, f.snapshot);
    }
    std::int64_t before = base::alloc_count();
    double start = bench::thread_cpu_us();
    engine::DigestMoment m = engine::digest_question_moment(digest, f.t, f.snapshot, said);
    moment.us.push_back(bench::thread_cpu_us() - start);
    moment.allocs += base::alloc_count() - before;
    if (!m) continue;

    before = base::alloc_count();
    start = bench::thread_cpu_us();
    std::string server_text = collector::engineer_context_to_text(*m, collector::JsonForm::server);
    server.us.push_back(bench::thread_cpu_us() - start);
    server.allocs += base::alloc_count() - before;
    server.bytes += server_text.size();
    benchmark::DoNotOptimize(server_text);

    before = base::alloc_count();
    start = bench::thread_cpu_us();
    std::string server_tree_text =
        base::json::write_compact(collector::engineer_context_to_json(*m));
    server_tree.us.push_back(bench::thread_cpu_us() - start);
    server_tree.allocs += base::alloc_count() - before;
    benchmark::DoNotOptimize(server_tree_text);

    collector::BrainContext brain{f.t, std::move(*m), std::nullopt, std::nullopt};
    collector::brain_context_take_answer(brain, answer, f.t + 1.8);
    before = base::alloc_count();
    start = bench::thread_cpu_us();
    std::string page_text = collector::brain_context_to_text(brain);
    page.us.push_back(bench::thread_cpu_us() - start);
    page.allocs += base::alloc_count() - before;
    page.bytes += page_text.size();
    benchmark::DoNotOptimize(page_text);

    before = base::alloc_count();
    start = bench::thread_cpu_us();
    std::string page_tree_text =
        base::json::write_compact(collector::brain_context_to_value(brain));
    page_tree.us.push_back(bench::thread_cpu_us() - start);
    page_tree.allocs += base::alloc_count() - before;
    benchmark::DoNotOptimize(page_tree_text);
    state.SetIterationTime((server.us.back() + page.us.back()) * 1e-6);
  }
  if (server.us.empty()) {
    state.SkipWithError("the race gave no question moment");
    return;
  }
  report(state, "moment", moment);
  report(state, "server", server);
  report(state, "page", page);
  report(state, "server_tree", server_tree);
  report(state, "page_tree", page_tree);
  // What the two writes add to the moment they write, on the means.
  state.counters["writes_over_moment"] = (mean(server.us) + mean(page.us)) / mean(moment.us);
}
BENCHMARK(BM_engineer_context_json)
    ->Arg(40)
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The same context written again and again, its data warm, by stage: 0 the
// value, 1 the value sorted (the server form), 2 sorted and printed, 3 the
// server form written straight as text.
void BM_engineer_context_json_warm(benchmark::State& state) {
  bench::BenchRace race = bench::bench_race(40);
  race.builder.flashback_reach(0);
  engine::DigestState digest;
  snapshot::testing::ScenarioFrame f;
  for (int i = 0; i < kWarmTicks; ++i) {
    f = bench::bench_race_step(race, kStepS);
    engine::digest_tick(digest, f.t, f.snapshot);
  }
  const engine::DigestMoment m = engine::digest_question_moment(digest, f.t, f.snapshot, {});
  if (!m) {
    state.SkipWithError("the race gave no question moment");
    return;
  }
  const std::int64_t stage = state.range(0);
  for (auto _ : state) {
    if (stage == 0) {
      benchmark::DoNotOptimize(
          collector::engineer_context_to_value(*m, collector::JsonForm::server));
    } else if (stage == 1) {
      benchmark::DoNotOptimize(collector::engineer_context_to_json(*m));
    } else if (stage == 2) {
      benchmark::DoNotOptimize(base::json::write_compact(collector::engineer_context_to_json(*m)));
    } else {
      benchmark::DoNotOptimize(
          collector::engineer_context_to_text(*m, collector::JsonForm::server));
    }
  }
}
BENCHMARK(BM_engineer_context_json_warm)
    ->ArgName("stage")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

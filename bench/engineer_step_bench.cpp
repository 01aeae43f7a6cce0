// The engineer's step at 10 Hz on the benchmark race (bench_race.h), 40 cars
// at Spa and 104 at Le Mans, each step through the whole collector step as
// the program takes it (the session tracker, the saves under a scratch
// folder, the timeline and the live status) with the race's stops and
// yellows: from the first step of the race, every step is timed on the
// thread's CPU clock; the counters give the median, the 99th percentile and
// the largest step after the first, the first step on its own (with its page
// faults, major ones read code or data back from the disk, and its heap
// allocations on the collector thread, first_allocs), and the heap
// allocations of a step on the collector thread (the saves' writer thread
// allocates beside it). A step builds its whole facts only when it reads
// more than the queue review's few (a line to check, say): built_pct is the
// share of steps that did, the quiet_ counters time the steps that did not.
// The facts build's own cost is timed apart: after each step the same digest
// and snapshot are built again into a second FactsBuild, untimed in the step,
// and its median, 99th percentile and slowest are the facts_ counters; each
// step that built its facts, less its build's time, gives the rest_ counters.
// With WENDIVALO_BENCH_COLD_MB=64 the caches are swept before the first step
// (bench_evict_caches, counter cold_mb), so first_us is the cold first tick.
// With WENDIVALO_BENCH_WARM set, another engineer takes the same race's first
// step before (as in bench_step_counts): first_us is then the first step
// less what a process does only once and what a race's first texts and
// tables cost, a floor to compare with.
//
// Signed in (BM_engineer_step_signed_in, Spa with 40 cars): the same steps
// with the engineer on and its client talking to a loopback stub that
// answers decisions and questions only after 5 s, so a request stays in
// flight as in a race; the real server threads and race-log sender run. The
// race log's share is timed apart like the facts: the events each step
// logged are pushed again into a scratch race log after the step, untimed in
// it, and push_share is their total over the steps' total (push_ counters
// per step). Target: p99 under 100 µs and no step above 2 ms after the first.
//
// BM_engineer_publish: the tick's publish into the live status with a brain
// context of 1 to 10,000 entries: the context is shared by pointer, so the
// allocations per publish do not grow with it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"
#include "base/testing/alloc_counter.h"
#include "bench/bench_engineer.h"
#include "bench/bench_race.h"
#include "bench/call_times.h"
#include "collector/engineer/engineer.h"
#include "collector/engineer/engineer_tick.h"
#include "collector/loop/collector_tick.h"
#include "collector/server/backend_client.h"
#include "collector/server/event_channel.h"
#include "collector/server/race_log.h"
#include "collector/session/session_folder.h"
#include "collector/status/live_status.h"
#include "collector/testing/stub_server.h"
#include "collector/testing/temp_folder.h"
#include "engine/digest/facts/build_facts.h"
#include "snapshot/game_snapshot.h"

namespace {

using wendivalo::bench::percentile;

using namespace wendivalo;

constexpr double kStepS = 0.1;
constexpr double kStartUnix = 1'700'000'000.0;

void BM_engineer_step(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  const std::string_view track = bench::bench_track_for(cars);
  state.SetLabel(std::string(track));
  bench::BenchRace race = bench::bench_race(cars, snapshot::SessionKind::race, track);
  collector::testing::TempFolder scratch;
  collector::EngineerState engineer = bench::bench_engineer(scratch.path());
  (void)bench::bench_warm_first_step(cars, track, kStepS, kStartUnix);
  std::vector<double> steps_us;
  std::vector<double> facts_us;
  std::vector<bool> built;
  engine::FactsBuild facts;
  std::int64_t allocs = 0;
  std::int64_t first_allocs = 0;
  std::optional<bench::Faults> first_faults;
  state.counters["cold_mb"] = bench::bench_evict_caches();
  for (auto _ : state) {
    snapshot::testing::ScenarioFrame f = bench::bench_race_step(race, kStepS);
    const snapshot::GameSnapshot snapshot = f.snapshot;
    const std::int64_t before = base::alloc_count_this_thread();
    // Asked around the first step only, so the later ones run as before.
    const bench::Faults faults_before = first_faults ? bench::Faults{} : bench::thread_faults();
    const double start = bench::thread_cpu_s();
    collector::collector_tick(engineer, std::move(f.snapshot), f.t, kStartUnix + f.t);
    const double end = bench::thread_cpu_s();
    if (!first_faults) first_faults = bench::thread_faults_since(faults_before);
    const std::int64_t step_allocs = base::alloc_count_this_thread() - before;
    if (steps_us.empty()) first_allocs = step_allocs;
    allocs += step_allocs;
    steps_us.push_back((end - start) * 1e6);
    built.push_back(engineer.facts_built);
    state.SetIterationTime(end - start);
    const double build_start = bench::thread_cpu_s();
    engine::digest_build_facts_into(facts, engineer.digest, snapshot);
    facts_us.push_back((bench::thread_cpu_s() - build_start) * 1e6);
  }
  collector::session_saves_finish(engineer);
  const std::vector<double> after_first(steps_us.begin() + 1, steps_us.end());
  state.counters["first_us"] = steps_us.front();
  state.counters["first_major_faults"] = static_cast<double>(first_faults->major);
  state.counters["first_minor_faults"] = static_cast<double>(first_faults->minor);
  state.counters["first_allocs"] = static_cast<double>(first_allocs);
  state.counters["p50_us"] = percentile(after_first, 0.5);
  state.counters["p99_us"] = percentile(after_first, 0.99);
  state.counters["max_us"] = *std::max_element(after_first.begin(), after_first.end());
  const std::vector<double> facts_after_first(facts_us.begin() + 1, facts_us.end());
  state.counters["facts_p50_us"] = percentile(facts_after_first, 0.5);
  state.counters["facts_p99_us"] = percentile(facts_after_first, 0.99);
  state.counters["facts_max_us"] =
      *std::max_element(facts_after_first.begin(), facts_after_first.end());
  std::vector<double> rest_us;
  std::vector<double> quiet_us;
  for (std::size_t i = 1; i < steps_us.size(); ++i) {
    if (built[i]) {
      rest_us.push_back(std::max(0.0, steps_us[i] - facts_us[i]));
    } else {
      quiet_us.push_back(steps_us[i]);
    }
  }
  state.counters["built_pct"] =
      100.0 * static_cast<double>(rest_us.size()) / static_cast<double>(after_first.size());
  if (!rest_us.empty()) {
    state.counters["rest_p50_us"] = percentile(rest_us, 0.5);
    state.counters["rest_p99_us"] = percentile(rest_us, 0.99);
    state.counters["rest_max_us"] = *std::max_element(rest_us.begin(), rest_us.end());
  }
  if (!quiet_us.empty()) {
    state.counters["quiet_p50_us"] = percentile(quiet_us, 0.5);
    state.counters["quiet_p99_us"] = percentile(quiet_us, 0.99);
    state.counters["quiet_max_us"] = *std::max_element(quiet_us.begin(), quiet_us.end());
  }
  state.counters["allocs_per_step"] =
      benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
// An hour of racing: about 28 laps at Spa or 17 at Le Mans, two and a half
// stints and three cautions.
BENCHMARK(BM_engineer_step)
    ->Arg(40)
    ->Arg(104)
    ->Iterations(36000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Every event `log` holds past `seen`, pushed again into `scratch`: the
// cost of the step's own pushes, on the thread's CPU clock, in seconds.
double repush_s(const collector::RaceLog& log, std::uint64_t& seen, collector::RaceLog& scratch,
                collector::EventReceiver& drain) {
  double took = 0;
  for (const collector::SharedEvent& event : log.recent) {
    const base::json::Value* seq = event->find("seq");
    if (!seq || seq->unsigned_integer <= seen) continue;
    seen = seq->unsigned_integer;
    const base::json::Value* kind = event->find("kind");
    const base::json::Value* data = event->find("data");
    const base::json::Value* t_s = event->find("t_s");
    const double start = bench::thread_cpu_s();
    (void)collector::racelog_push(scratch, t_s ? t_s->floating : 0, kind ? kind->text : "",
                                  data ? *data : base::json::make_null());
    took += bench::thread_cpu_s() - start;
  }
  collector::SharedEvent sent;
  while (drain.try_receive(sent) == collector::EventWait::got) {
  }
  return took;
}

void BM_engineer_step_signed_in(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  bench::BenchRace race = bench::bench_race(cars, snapshot::SessionKind::race);
  collector::testing::StubServer stub;
  const auto late = collector::testing::StubReply::json("{}");
  collector::testing::StubReply slow = late;
  slow.delay = std::chrono::seconds(5);
  stub.on("POST", "/v1/engineer/decide", slow);
  stub.on("POST", "/v1/engineer/ask", slow);
  stub.on("POST", "/v1/engineer/ask_again", slow);
  stub.otherwise(late);
  collector::testing::TempFolder scratch_folder;
  collector::EngineerState engineer = bench::bench_engineer(
      scratch_folder.path(),
      collector::backend_client_new(collector::Backend{stub.url(), "bench-token", "en", ""}));

  auto [to, from] = collector::event_channel();
  collector::RaceLog scratch;
  scratch.sender = std::move(to);
  collector::racelog_begin_race(scratch, 0, "scratch-1", base::json::make_object());
  std::uint64_t seen = 0;
  std::string race_seen;

  std::vector<double> steps_us;
  std::vector<double> push_us;
  std::int64_t allocs = 0;
  for (auto _ : state) {
    snapshot::testing::ScenarioFrame f = bench::bench_race_step(race, kStepS);
    const std::int64_t before = base::alloc_count_this_thread();
    const double start = bench::thread_cpu_s();
    collector::collector_tick(engineer, std::move(f.snapshot), f.t, kStartUnix + f.t);
    const double end = bench::thread_cpu_s();
    allocs += base::alloc_count_this_thread() - before;
    steps_us.push_back((end - start) * 1e6);
    state.SetIterationTime(end - start);
    if (engineer.racelog->race != race_seen) {
      race_seen = engineer.racelog->race;
      seen = 0;
    }
    push_us.push_back(repush_s(*engineer.racelog, seen, scratch, from) * 1e6);
  }
  collector::session_saves_finish(engineer);
  const std::vector<double> after_first(steps_us.begin() + 1, steps_us.end());
  state.counters["first_us"] = steps_us.front();
  state.counters["p50_us"] = percentile(after_first, 0.5);
  state.counters["p99_us"] = percentile(after_first, 0.99);
  state.counters["max_us"] = *std::max_element(after_first.begin(), after_first.end());
  state.counters["allocs_per_step"] =
      benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
  const std::vector<double> push_after_first(push_us.begin() + 1, push_us.end());
  state.counters["push_p50_us"] = percentile(push_after_first, 0.5);
  state.counters["push_p99_us"] = percentile(push_after_first, 0.99);
  double pushes = 0;
  double steps = 0;
  for (std::size_t i = 1; i < steps_us.size(); ++i) {
    pushes += push_us[i];
    steps += steps_us[i];
  }
  state.counters["push_share"] = steps > 0 ? pushes / steps : 0;
  const std::vector<collector::testing::StubRequest> requests = stub.requests();
  state.counters["decides"] = static_cast<double>(std::count_if(
      requests.begin(), requests.end(),
      [](const collector::testing::StubRequest& r) { return r.path == "/v1/engineer/decide"; }));
}
// The same hour as above: the 5 s answers keep a decision in flight.
BENCHMARK(BM_engineer_step_signed_in)
    ->Arg(40)
    ->Iterations(36000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// A brain context with `entries` members, as big as the test asks.
std::shared_ptr<const std::string> brain_context_of(int entries) {
  std::vector<base::json::Member> members;
  for (int i = 0; i < entries; ++i) {
    members.push_back({"k" + std::to_string(i), base::json::make_text("a value of some length")});
  }
  return std::make_shared<const std::string>(
      base::json::write_compact(base::json::make_object(std::move(members))));
}

void BM_engineer_publish(benchmark::State& state) {
  auto status = std::make_shared<collector::SharedLiveStatus>();
  collector::EngineerState engineer = collector::engineer_state_new(std::nullopt, "bench", "en");
  engineer.decision_page = brain_context_of(static_cast<int>(state.range(0)));
  std::int64_t allocs = 0;
  for (auto _ : state) {
    collector::EngineerTickOutput out;
    out.upcoming = {collector::UpcomingLine{"Box this lap.", engine::Priority::engineer}};
    const std::int64_t before = base::alloc_count_this_thread();
    collector::collector_publish(engineer, *status, 1.0, engine::DrivingState::driving,
                                 std::move(out));
    allocs += base::alloc_count_this_thread() - before;
  }
  state.counters["allocs_per_publish"] =
      benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_engineer_publish)->Arg(1)->Arg(100)->Arg(10000);

}  // namespace

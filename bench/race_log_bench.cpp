// The race log on the benchmark race (bench_race.h, 40 cars at Spa), with
// the data the engineer really logs: its guard decisions and radio lines,
// taken from the timeline entries of half an hour of the race run through
// the engineer's step, and its facts.
//
// - racelog_push per event (deep copy, byte-order sort, channel send), on the
//   thread's CPU clock: target p99 under 5 µs; mean, p99 and slowest reported.
// - one sender batch of 200 such events written as its body: target 1 ms.
// - a moment bundle of a 180 s window (its events, 300 app-log lines, the
//   live facts): build and gzip under 2 MiB, target 50 ms, for the busiest
//   window of that race and for a window ten times a second as busy; and the
//   busy one under a quarter of its size, with the passes its cuts took.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"
#include "base/testing/alloc_counter.h"
#include "bench/bench_race.h"
#include "bench/call_times.h"
#include "collector/engineer/engineer.h"
#include "collector/server/backend_client.h"
#include "collector/server/event_channel.h"
#include "collector/server/gzip.h"
#include "collector/server/moment_bundle.h"
#include "collector/server/race_log.h"
#include "collector/server/race_log_sender.h"
#include "collector/session/session_folder.h"

namespace {

using namespace wendivalo;
namespace json = base::json;

constexpr double kStepS = 0.1;
constexpr double kRaceS = 1800;

struct Logged {
  double t = 0;
  std::string kind;
  json::Value data;
};

struct RaceData {
  std::vector<Logged> logged;  // guard decisions and radio lines, in race order
  json::Value live;            // the facts of the last step
};

// Runs the engineer through half an hour of the race and keeps what its
// steps wrote to the timeline as guard decisions and radio lines.
const RaceData& race_data() {
  static const RaceData data = [] {
    RaceData out;
    auto folder = std::make_shared<collector::SessionFolder>();
    folder->status = std::make_shared<collector::SharedLiveStatus>();
    folder->start = std::chrono::steady_clock::now();
    collector::EngineerState engineer = collector::engineer_state_new(std::nullopt, "bench", "en");
    engineer.folder = folder;
    bench::BenchRace race = bench::bench_race(40);
    engine::Facts facts;
    for (double t = 0; t < kRaceS; t += kStepS) {
      const snapshot::testing::ScenarioFrame f = bench::bench_race_step(race, kStepS);
      (void)collector::engineer_step(engineer, f.t, f.snapshot);
      if (t + kStepS >= kRaceS) facts = collector::engineer_step_facts(engineer, f.snapshot);
      folder->status->with([&](collector::LiveStatus& s) {
        for (collector::TimelineLine& line : s.recent_events) {
          if (line.event == "guard" || line.event == "radio_line") {
            out.logged.push_back({f.t, line.event, std::move(line.data)});
          }
        }
        s.recent_events.clear();
      });
    }
    std::vector<json::Member> live;
    for (auto& [key, value] : facts) live.push_back({key, json::make_text(value)});
    out.live = json::generic(json::make_object(std::move(live)));
    return out;
  }();
  return data;
}

collector::RaceLog bench_log(collector::EventReceiver& sent) {
  auto [to, from] = collector::event_channel();
  sent = std::move(from);
  collector::RaceLog log;
  log.sender = std::move(to);
  collector::racelog_begin_race(log, 0.0, "1718000000-bench", json::make_null());
  return log;
}

void drain(collector::EventReceiver& sent) {
  collector::SharedEvent v;
  while (sent.try_receive(v) == collector::EventWait::got) {
  }
}

void BM_racelog_push(benchmark::State& state) {
  const RaceData& data = race_data();
  collector::EventReceiver sent;
  collector::RaceLog log = bench_log(sent);
  std::vector<double> calls_us;
  std::int64_t allocs = 0;
  std::size_t i = 0;
  double t = 0;
  for (auto _ : state) {
    const Logged& e = data.logged[i++ % data.logged.size()];
    t += 0.05;
    const std::int64_t before = base::alloc_count();
    const double start = bench::thread_cpu_us();
    benchmark::DoNotOptimize(collector::racelog_push(log, t, e.kind, e.data));
    calls_us.push_back(bench::thread_cpu_us() - start);
    allocs += base::alloc_count() - before;
    if (i % 1000 == 0) {
      state.PauseTiming();
      drain(sent);  // the sender thread's part
      state.ResumeTiming();
    }
  }
  bench::report_call_times(state, calls_us, allocs);
  std::size_t largest = 0;
  for (const Logged& e : data.logged)
    largest = std::max(largest, json::write_compact(e.data).size());
  state.counters["largest_data_bytes"] = static_cast<double>(largest);
  state.counters["logged_events"] = static_cast<double>(data.logged.size());
  state.counters["recent_queue"] = static_cast<double>(log.recent.size());
}
BENCHMARK(BM_racelog_push)->Iterations(200000)->Unit(benchmark::kMicrosecond);

// The same with the sender thread waiting on the channel, as in the program;
// its server is a loopback port nothing listens on, so its posts fail at once.
void BM_racelog_push_to_sender(benchmark::State& state) {
  const RaceData& data = race_data();
  auto client = std::make_shared<const collector::BackendClient>(collector::backend_client_new(
      collector::Backend{"http://127.0.0.1:9", "bench-token", "en", ""}));
  collector::RaceLog log = collector::racelog_start_sender(client);
  collector::racelog_begin_race(log, 0.0, "1718000000-bench", json::make_null());
  std::vector<double> calls_us;
  std::int64_t allocs = 0;
  std::size_t i = 0;
  double t = 0;
  for (auto _ : state) {
    const Logged& e = data.logged[i++ % data.logged.size()];
    t += 0.05;
    const std::int64_t before = base::alloc_count();
    const double start = bench::thread_cpu_us();
    benchmark::DoNotOptimize(collector::racelog_push(log, t, e.kind, e.data));
    calls_us.push_back(bench::thread_cpu_us() - start);
    allocs += base::alloc_count() - before;
    if (i % 100 == 0) {
      state.PauseTiming();
      std::this_thread::sleep_for(std::chrono::microseconds(200));  // the next snapshots
      state.ResumeTiming();
    }
  }
  bench::report_call_times(state, calls_us, allocs);
}
BENCHMARK(BM_racelog_push_to_sender)->Iterations(50000)->Unit(benchmark::kMicrosecond);

// 200 events as the race log sends them.
std::vector<json::Value> one_batch() {
  const RaceData& data = race_data();
  collector::EventReceiver sent;
  collector::RaceLog log = bench_log(sent);
  std::vector<json::Value> batch;
  for (std::size_t i = 0; batch.size() < 200; ++i) {
    const Logged& e = data.logged[i % data.logged.size()];
    collector::racelog_push(log, e.t, e.kind, e.data);
    batch.push_back(*log.recent.back());
  }
  return batch;
}

void BM_race_events_body(benchmark::State& state) {
  const std::vector<json::Value> batch = one_batch();
  std::size_t bytes = 0;
  for (auto _ : state) {
    // The body as the client writes it: {"events": [...]}, sorted, compact.
    std::string body = json::write_compact(
        json::generic(json::make_object({{"events", json::make_array(batch)}})));
    bytes = body.size();
    benchmark::DoNotOptimize(body);
  }
  state.counters["body_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_race_events_body)->Unit(benchmark::kMicrosecond);

// A 180 s window of the race as a mark at its end would bundle it: the
// busiest window of what the race logged, or (dense) the same payloads ten
// times a second, as a talkative engineer with a server might log them.
collector::BundleRequest bundle_window(bool dense) {
  const RaceData& data = race_data();
  std::vector<Logged> window;
  if (dense) {
    for (std::size_t i = 0; i < 1800; ++i) {
      Logged e = data.logged[i % data.logged.size()];
      e.t = 1000.0 + 0.1 * static_cast<double>(i);
      window.push_back(std::move(e));
    }
  } else {
    std::size_t best_from = 0;
    std::size_t best_to = 0;
    for (std::size_t from = 0, to = 0; to < data.logged.size(); ++to) {
      while (data.logged[to].t - data.logged[from].t > 180.0) ++from;
      if (to + 1 - from > best_to - best_from) {
        best_from = from;
        best_to = to + 1;
      }
    }
    window.assign(data.logged.begin() + static_cast<std::ptrdiff_t>(best_from),
                  data.logged.begin() + static_cast<std::ptrdiff_t>(best_to));
  }
  collector::EventReceiver sent;
  collector::RaceLog log = bench_log(sent);
  for (const Logged& e : window) collector::racelog_push(log, e.t, e.kind, e.data);
  const double mark_t = window.back().t;
  const std::uint64_t mark = collector::racelog_push(
      log, mark_t, "moment_mark", json::make_object({{"bundle", json::make_bool(true)}}));
  collector::BundleRequest r;
  r.race = log.race;
  for (const collector::SharedEvent& e : log.recent) r.events.push_back(*e);
  for (int i = 0; i < 300; ++i) {
    r.log_lines.push_back(json::make_object(
        {{"at", json::make_float(1718000000.0 + i * 0.6)},
         {"line", json::make_text("[radio] line " + std::to_string(i) +
                                  ": Gap to the car ahead is 1.4, he is slower in sector two.")}}));
  }
  r.live = data.live;
  r.recording = "shm.ktf";
  r.mark_seq = mark;
  r.mark_t_s = *collector::racelog_round_t(mark_t);
  r.app_version = "0.13.8";
  return r;
}

void BM_moment_bundle(benchmark::State& state, bool dense, bool must_shrink) {
  const collector::BundleRequest request = bundle_window(dense);
  std::uint64_t cap = collector::kBundleCapBytes;
  if (must_shrink) {
    auto whole = collector::moment_bundle_build(request, cap);
    cap = whole ? whole->size() / 4 : cap;
  }
  std::size_t passes = 0;
  std::size_t bytes = 0;
  std::size_t document_bytes = 0;
  std::vector<double> calls_us;
  std::int64_t allocs = 0;
  for (auto _ : state) {
    passes = 0;
    const std::int64_t before = base::alloc_count();
    const double start = bench::thread_cpu_us();
    auto built = collector::moment_bundle_build(request, cap, [&](std::string_view document) {
      if (++passes == 1) document_bytes = document.size();
      return collector::gzip_compress(document, 6);
    });
    calls_us.push_back(bench::thread_cpu_us() - start);
    allocs += base::alloc_count() - before;
    if (!built) {
      state.SkipWithError(built.error().c_str());
      return;
    }
    bytes = built->size();
  }
  bench::report_call_times(state, calls_us, allocs);
  state.counters["events"] = static_cast<double>(request.events.size());
  state.counters["document_bytes"] = static_cast<double>(document_bytes);
  state.counters["cap_bytes"] = static_cast<double>(cap);
  state.counters["gzip_bytes"] = static_cast<double>(bytes);
  state.counters["passes"] = static_cast<double>(passes);
}
BENCHMARK_CAPTURE(BM_moment_bundle, busiest_window_fits, false, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_moment_bundle, dense_window_fits, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_moment_bundle, dense_window_under_a_quarter, true, true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

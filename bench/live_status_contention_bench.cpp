// The live status's lock shared by the collector and the pages' polls: a
// writer publishing 60 times a second as the collector's step does (the
// pages' reports taken, a radio line now and then, the views and the brain
// context replaced, a timeline event now and then) while the event loop's
// thread runs radio_since every 100 ms, overlay_poll every 200 ms and status
// every 500 ms on a maximal live status (50 KB REST answers each).
//
// Target: the writer's worst wait for the lock under 100 µs. Reported: the
// writer's wait (p50, p99, max) and hold, and each poll's time per call, all
// wall time. Run it pinned to one core (taskset -c N): the threads then take
// turns as they would on a busy machine.
//
// WENDIVALO_BENCH_SECONDS sets how long it runs (10 s).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/commands/radio_commands.h"
#include "app/commands/status_command.h"
#include "app/records/page_records.h"
#include "app/shell/engine.h"
#include "bench/call_times.h"
#include "bench/full_live_status.h"
#include "collector/status/live_status.h"

namespace {

using namespace wendivalo;
using Clock = std::chrono::steady_clock;

double us_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::micro>(b - a).count();
}

double bench_seconds() {
  const char* wanted = std::getenv("WENDIVALO_BENCH_SECONDS");
  const double given = wanted ? std::atof(wanted) : 0;
  return given > 0 ? given : 10.0;
}

struct Waits {
  std::vector<double> wait_us;
  std::vector<double> hold_us;
};

// One publish as the collector's step makes it, step `n` of the run.
void publish(collector::SharedLiveStatus& live, std::uint64_t n,
             const std::shared_ptr<const std::string>& context, Waits& out) {
  collector::RadioLine line = bench::radio_line(1000 + n);
  collector::TimelineLine event{n * 16, "overtake", base::json::make_object({})};
  const Clock::time_point asked = Clock::now();
  Clock::time_point got;
  live.with([&](collector::LiveStatus& s) {
    got = Clock::now();
    std::deque<collector::RadioPlayed> played;
    played.swap(s.played_reports);
    std::deque<double> dropped;
    dropped.swap(s.dropped_reports);
    s.moment_marks = 0;
    if (n % 120 == 0) collector::push_bounded(s.radio, std::move(line), collector::kRadioLinesKept);
    if (n % 60 == 0) {
      collector::push_bounded(s.recent_events, std::move(event), collector::kRecentEventsKept);
    }
    s.upcoming = {{"Box this lap for tyres.", engine::Priority::urgent}};
    s.road.busy = n % 2 == 0;
    s.road.brake_in_s = 1.5;
    s.live.gap_ahead = "+1.4";
    s.driving = "driving";
    s.brain = "ok";
    s.brain_context = context;
    s.frames_per_sec = 50;
  });
  const Clock::time_point done = Clock::now();
  out.wait_us.push_back(us_between(asked, got));
  out.hold_us.push_back(us_between(got, done));
}

void BM_live_status_contention(benchmark::State& state) {
  app::Engine engine;
  app::Updates updates;
  engine.recordings_root = "/home/driver/Documents/Wendivalo/recordings";
  {
    std::lock_guard<std::mutex> lock(engine.settings->lock);
    engine.settings->settings = bench::full_settings();
  }
  engine.live->with([](collector::LiveStatus& s) { s = bench::full_status(50 * 1024); });
  const std::shared_ptr<const std::string> context =
      engine.live->with([](const collector::LiveStatus& s) { return s.brain_context; });
  for (auto _ : state) {
    const auto seconds = std::chrono::duration<double>(bench_seconds());
    const Clock::time_point end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(seconds);
    std::atomic<bool> stop{false};
    Waits writer;
    std::thread collector([&] {
      Clock::time_point next = Clock::now();
      for (std::uint64_t n = 0; !stop.load(); ++n) {
        publish(*engine.live, n, context, writer);
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
      }
    });
    // The event loop's thread: the three polls on their own periods.
    std::vector<double> since_us, overlay_us, status_us;
    Clock::time_point since_at = Clock::now(), overlay_at = since_at, status_at = since_at;
    while (Clock::now() < end) {
      const Clock::time_point now = Clock::now();
      if (now >= since_at) {
        const std::uint64_t newest = engine.live->with([](const collector::LiveStatus& s) {
          return s.radio.empty() ? 0 : s.radio.back().seq;
        });
        const Clock::time_point a = Clock::now();
        std::string text = app::radio_since_reply(*engine.live, newest);
        since_us.push_back(us_between(a, Clock::now()));
        benchmark::DoNotOptimize(text);
        since_at += std::chrono::milliseconds(100);
      }
      if (now >= overlay_at) {
        const Clock::time_point a = Clock::now();
        std::string text = app::overlay_state_to_json(app::overlay_poll_state(engine, 1 << 20));
        overlay_us.push_back(us_between(a, Clock::now()));
        benchmark::DoNotOptimize(text);
        overlay_at += std::chrono::milliseconds(200);
      }
      if (now >= status_at) {
        const Clock::time_point a = Clock::now();
        std::string text = app::app_status_to_json(app::status_record(engine, updates));
        status_us.push_back(us_between(a, Clock::now()));
        benchmark::DoNotOptimize(text);
        status_at += std::chrono::milliseconds(500);
      }
      std::this_thread::sleep_until(std::min({since_at, overlay_at, status_at}));
    }
    stop = true;
    collector.join();
    state.counters["writer_wait_p50_us"] = bench::percentile(writer.wait_us, 0.5);
    state.counters["writer_wait_p99_us"] = bench::percentile(writer.wait_us, 0.99);
    state.counters["writer_wait_max_us"] = bench::percentile(writer.wait_us, 1.0);
    state.counters["writer_hold_p99_us"] = bench::percentile(writer.hold_us, 0.99);
    state.counters["publishes"] = static_cast<double>(writer.wait_us.size());
    state.counters["radio_since_p99_us"] = bench::percentile(since_us, 0.99);
    state.counters["overlay_poll_p99_us"] = bench::percentile(overlay_us, 0.99);
    state.counters["status_p50_us"] = bench::percentile(status_us, 0.5);
    state.counters["status_p99_us"] = bench::percentile(status_us, 0.99);
  }
}
BENCHMARK(BM_live_status_contention)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

/*
 * Exercises the timing figures from single histograms up to the JSON report, then the machine
 * description, the version and the start of the reporter. Histograms that a test owns are filled
 * by health_histogram_record and emptied by reading them with health_histogram_stats. Requests and
 * ticks go into state shared by the whole process instead, which health_build_report formats and
 * empties in one step, so the tests that check report figures drain it first. The unsent event
 * count is shared as well, but a report leaves it as it was.
 */
#include "collector/status/request_health.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/json_writer.h"
#include "collector/status/app_version.h"

namespace wendivalo::collector {
namespace {

using std::chrono::nanoseconds;

// The cast cuts off anything below a nanosecond; ms(0.1) gives 100'000 ns.
constexpr nanoseconds ms(double v) { return nanoseconds(static_cast<std::int64_t>(v * 1e6)); }

// Empties the process-wide histograms and counters left by earlier tests.
void drain() { (void)health_build_report({}); }

TEST(health_histogram_record, puts_a_duration_in_its_bucket) {
  struct Row {
    nanoseconds duration;
    std::size_t bucket;
  };
  // A bucket's bound belongs to the bucket: 33 ms stays in bucket 8 and 33.5 ms moves on to 9. The
  // row of 100'001 ns is a single nanosecond over the first bound, so the bucket must be chosen
  // before the duration is rounded to microseconds.
  const Row rows[] = {
      {nanoseconds(0), 0},
      {ms(0.1), 0},             // not above the first bound
      {nanoseconds(100'001), 1},
      {ms(33), 8},              // the ninth bound is 33
      {ms(33.5), 9},            // bounded by 50
      {ms(16000), 17},
      {nanoseconds(16'000'000'001), 18},  // longer than 16 s
      {nanoseconds(-5), 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.duration.count());
    HealthHistogram h;
    health_histogram_record(h, row.duration);
    // Slots 0 to 18 are the buckets, the last one without an upper bound. Checking all 19 also
    // catches a call counted twice.
    for (std::size_t i = 0; i < 19; ++i) EXPECT_EQ(h.counters[i].load(), i == row.bucket ? 1u : 0u);
    // The longest call is kept in whole microseconds, so 100'001 ns is stored as 100. A negative
    // duration must leave 0 here, not wrap to a huge unsigned value.
    EXPECT_EQ(h.counters[kHealthLongestUs].load(),
              row.duration.count() > 0 ? static_cast<std::uint64_t>(row.duration.count() / 1000) : 0u);
  }
}

TEST(health_histogram_stats, reports_counts_quantiles_and_the_longest) {
  struct Row {
    const char* name;
    std::vector<nanoseconds> calls;
    HealthLatency want;
  };
  // Expected figures stand in the order max, n, p50, p95. A quantile is the bound of the bucket it
  // falls in, or the longest call if that is smaller. With 11 calls the 95th percentile is the
  // 11th (0.95 * 11 = 10.45), hence the slow one of 100 ms. In the last row 1'234'567 ns is held
  // as 1234 us: the quantiles show 1.234, and only the max is rounded to 1.23.
  const Row rows[] = {
      // The bound 8 is above the longest, so the longest is reported.
      {"one call of 5 ms", {ms(5)}, {5.0, 1, 5.0, 5.0}},
      {"ten short, one slow",
       {ms(1), ms(1), ms(1), ms(1), ms(1), ms(1), ms(1), ms(1), ms(1), ms(1), ms(100)},
       {100.0, 11, 1.0, 100.0}},
      // The 95th percentile lies among the calls over 16 s: the longest.
      {"one over 16 s", {ms(1), ms(20000)}, {20000.0, 2, 1.0, 20000.0}},
      {"max to two decimals", {nanoseconds(1'234'567)}, {1.23, 1, 1.234, 1.234}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HealthHistogram h;
    for (nanoseconds d : row.calls) health_histogram_record(h, d);
    const auto got = health_histogram_stats(h);
    // An empty histogram gives no figures at all, so the test has to stop here before it reads
    // them.
    ASSERT_TRUE(got);
    EXPECT_EQ(got->n, row.want.n);
    EXPECT_DOUBLE_EQ(got->p50, row.want.p50);
    EXPECT_DOUBLE_EQ(got->p95, row.want.p95);
    EXPECT_DOUBLE_EQ(got->max, row.want.max);
    EXPECT_FALSE(health_histogram_stats(h)) << "reading empties the histogram";
  }
}

TEST(health_request_category, sorts_paths_by_their_shape) {
  struct Row {
    const char* path;
    const char* category;
  };
  // The voice prefix matches whatever follows, as "/v1/voices" shows, while an upload needs a
  // slash and more after "/v1/races".
  const Row rows[] = {
      {"/v1/engineer/decide", "decide"},
      {"/decide", "decide"},  // shorter than 9 bytes, but the ending comes first
      {"/v1/engineer/ask", "ask"},
      {"/v2/engineer/ask/again", "ask"},
      {"/v1/voice", "voice"},
      {"/v1/voice/tts", "voice"},
      {"/v1/voices", "voice"},
      {"/v1/races", "other"},  // exactly 9 bytes
      {"/v1/racesX", "other"},
      {"/v1/races/42/laps", "upload"},
      {"/v1/x", "other"},
      {"/v1/features", "other"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(health_request_category(row.path), row.category);
  }
}

TEST(health_build_report, sums_up_the_period_and_empties_it) {
  drain();
  // Set by hand, because the report reads this counter but recording requests does not fill it.
  race_log_unsent_events().store(3);
  health_record_request("/v1/engineer/ask", ms(5), true);
  health_record_request("/v1/races/1/events", ms(1), false);
  health_record_tick(ms(2));
  HealthFigures f;
  // The figures of the process itself are marked as found here; the default figures of the second
  // report give null for both app values.
  f.own_found = true;
  f.own_cpu_pct = 12.346;
  f.own_mb = 150;
  f.machine_cpu_pct = 37.26;
  f.free_ram_mb = 2048;
  // The text is compared byte for byte, so key order and rounding count: 12.346 becomes 12.35, but
  // the machine's 37.26 keeps one decimal and becomes 37.3. The failed upload adds to call_errors
  // and still counts in its category's n.
  EXPECT_EQ(base::json::write_compact(health_build_report(f)),
            R"({"app_cpu_pct":12.35,"app_mb":150,"call_errors":1,"calls_ms":{)"
            R"("ask":{"max":5.0,"n":1,"p50":5.0,"p95":5.0},)"
            R"("upload":{"max":1.0,"n":1,"p50":1.0,"p95":1.0}},"every_s":30,)"
            R"("free_ram_mb":2048,"machine_cpu_pct":37.3,)"
            R"("tick_ms":{"max":2.0,"n":1,"p50":2.0,"p95":2.0},"unsent_events":3})");
  // Nothing since: no categories, no errors; the unsent count is read, not reset.
  EXPECT_EQ(base::json::write_compact(health_build_report({})),
            R"({"app_cpu_pct":null,"app_mb":null,"call_errors":0,"calls_ms":{},"every_s":30,)"
            R"("free_ram_mb":0,"machine_cpu_pct":0.0,"tick_ms":null,"unsent_events":3})");
  // The counter outlives this test, so it goes back to zero for the next one.
  race_log_unsent_events().store(0);
}

TEST(health_machine_info, describes_the_machine_with_sorted_keys) {
  const base::json::Value info = health_machine_info();
  std::vector<std::string> keys;
  for (const auto& m : info.members) keys.push_back(m.key);
  const std::vector<std::string> want = {"app",         "arch", "cores",  "cpu",
                                         "free_ram_mb", "os",   "ram_mb", "threads"};
  EXPECT_EQ(keys, want);
  EXPECT_EQ(info.find("arch")->text, "x86_64");
  EXPECT_EQ(info.find("app")->text, app_version());
  EXPECT_FALSE(info.find("os")->text.empty());
  EXPECT_GT(info.find("threads")->unsigned_integer, 0u);
  EXPECT_GT(info.find("ram_mb")->unsigned_integer, 0u);
}

TEST(app_version, keeps_the_first_registration) {
  // The first registration holds for the whole process, so this passes only if no other version
  // was registered before it.
  app_version_register("1.4.2");
  app_version_register("9.9.9");
  EXPECT_EQ(app_version(), "1.4.2");
}

TEST(health_take_report, starts_the_reporter_once) {
  EXPECT_FALSE(health_take_report());  // the first report comes after 30 s
  health_thread_start();               // already running: nothing happens
  // Waits at most 200 * 10 ms = 2 s for the background thread and stops as soon as the description
  // is there.
  for (int i = 0; i < 200 && !health_machine_description(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(health_machine_description()) << "the reporter's first pass stores the machine";
}

// Runs under ThreadSanitizer in the tsan preset: counts are never lost while
// reports are built.
TEST(health_histogram_stats, loses_no_count_under_concurrent_recording) {
  drain();
  HealthHistogram h;
  constexpr int kThreads = 4, kCalls = 5000;
  std::atomic<bool> done{false};
  std::vector<std::thread> writers;
  for (int w = 0; w < kThreads; ++w) {
    writers.emplace_back([&h, w] {
      for (int i = 0; i < kCalls; ++i) {
        // Durations run from 0 to 19.95 ms plus up to 3 ms for the thread's number, so the writers
        // meet in many of the same buckets.
        health_histogram_record(h, ms(0.05 * (i % 400) + w));
        // Every fifth request fails, which makes 1000 errors per thread.
        health_record_request(i % 2 ? "/v1/engineer/ask" : "/v1/voice/tts", ms(i % 50), i % 5 != 0);
      }
    });
  }
  std::uint64_t n = 0, report_calls = 0, errors = 0;
  // Reading empties what it reads, so the sums over all passes must equal what was recorded. The
  // sums need no lock: the reader thread alone adds to them until it is joined, then the main
  // thread.
  auto take = [&] {
    if (auto s = health_histogram_stats(h)) n += s->n;
    const base::json::Value report = health_build_report({});
    errors += report.find("call_errors")->unsigned_integer;
    for (const auto& m : report.find("calls_ms")->members) {
      report_calls += m.value.find("n")->unsigned_integer;
    }
  };
  std::thread reader([&] {
    while (!done.load()) take();
  });
  for (std::thread& t : writers) t.join();
  done.store(true);
  reader.join();
  // Picks up what was recorded after the reader's last pass; it must come after both joins, or
  // counts could still be missing.
  take();
  EXPECT_EQ(n, std::uint64_t{kThreads} * kCalls);
  EXPECT_EQ(report_calls, std::uint64_t{kThreads} * kCalls);
  EXPECT_EQ(errors, std::uint64_t{kThreads} * kCalls / 5);
}

}  // namespace
}  // namespace wendivalo::collector

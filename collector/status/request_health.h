// Request health: latency histograms of the server calls, by kind of request,
// and of the radio engineer's steps, turned every 30 s into a health report
// by a background thread named "health".
//
//   health_record_request("/v1/engineer/ask", took, ok);  // any thread, no lock, no allocation
//   health_record_tick(step_took);                         // the engineer's timed step
//   if (auto report = health_take_report()) ...           // the last report, once
//
// A histogram has 18 buckets bounded by 0.1, 0.25, 0.5, 1, 2, 4, 8, 16, 33,
// 50, 100, 250, 500, 1000, 2000, 4000, 8000 and 16000 ms, one counter for
// longer calls and the longest duration in whole microseconds. Reading one
// swaps each counter with zero, so a call landing meanwhile is counted in this
// summary or the next, never lost.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/json.h"

namespace wendivalo::collector {

inline constexpr std::array<double, 18> kHealthBucketBoundsMs = {
    0.1, 0.25, 0.5, 1, 2, 4, 8, 16, 33, 50, 100, 250, 500, 1000, 2000, 4000, 8000, 16000};
inline constexpr std::size_t kHealthOverflow = 18;  // calls longer than 16000 ms
inline constexpr std::size_t kHealthLongestUs = 19;
inline constexpr int kHealthReportEveryS = 30;

struct HealthHistogram {
  std::array<std::atomic<std::uint64_t>, 20> counters{};
};

struct HealthLatency {
  double max = 0;  // ms, rounded to 2 decimals
  std::uint64_t n = 0;
  double p50 = 0;  // ms
  double p95 = 0;  // ms
};

// The figures of the machine and of the program's own process for one report.
struct HealthFigures {
  bool own_found = false;    // the program's own process was found
  double own_cpu_pct = 0;    // over the last period
  std::uint64_t own_mb = 0;  // memory in MiB
  double machine_cpu_pct = 0;
  std::uint64_t free_ram_mb = 0;
};

// "decide", "ask", "voice", "upload" or "other", from a request path such as
// "/v1/engineer/ask" (without the server's base).
std::string_view health_request_category(std::string_view path);

void health_histogram_record(HealthHistogram& histogram, std::chrono::nanoseconds duration);

// The summary of the calls counted since the last reading, nothing when there
// were none; empties the histogram.
std::optional<HealthLatency> health_histogram_stats(HealthHistogram& histogram);

// {"max", "n", "p50", "p95"}
base::json::Value health_latency_to_json(const HealthLatency& latency);

// Called by the server client after every JSON request.
void health_record_request(std::string_view path, std::chrono::nanoseconds duration,
                           bool succeeded);

// The duration of one radio engineer step.
void health_record_tick(std::chrono::nanoseconds duration);

// The race-log sender's count of events not yet sent: the sender keeps it,
// reports read it.
std::atomic<std::uint64_t>& race_log_unsent_events();

// The report of the period since the last one; empties every histogram and
// the failed-call count.
base::json::Value health_build_report(const HealthFigures& figures);

// The machine description: app, arch, cores, cpu, free_ram_mb, os, ram_mb, threads.
base::json::Value health_machine_info();

// The description the reporter stored on its first pass, when it has run.
std::optional<base::json::Value> health_machine_description();

// Starts the reporter thread once per process; later calls do nothing.
void health_thread_start();

// The pending report, leaving the slot empty; starts the reporter first.
std::optional<base::json::Value> health_take_report();

}  // namespace wendivalo::collector

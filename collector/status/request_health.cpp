/*
 * Sorts call and step durations into histograms of atomic counters, which a detached thread turns
 * into a JSON report every 30 s. Recording takes no mutex. The finished report and the machine
 * description each sit in an optional behind their own mutex. Building a report empties the
 * histograms, so each call is told in one report, and a second caller of health_build_report would
 * split the figures with the reporter. Until health_thread_start or health_take_report has run,
 * durations pile up and go into the first report.
 */
#include "collector/status/request_health.h"

#include <pthread.h>

#include <cmath>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "base/json_writer.h"
#include "collector/status/app_log.h"
#include "collector/status/app_version.h"
#include "collector/status/system_info.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

// Histogram order; the report lists the categories by name.
enum Category : std::size_t { decide, ask, voice, upload, other, kCategoryCount };
// Ascending by name because health_build_report appends its members in this order; the enum's own
// order would put "decide" before "ask".
constexpr std::array<std::pair<std::string_view, Category>, kCategoryCount> kSortedCategories = {{
    {"ask", ask}, {"decide", decide}, {"other", other}, {"upload", upload}, {"voice", voice}}};

// The atomics are used without a lock; pending_mutex covers only pending, and machine_mutex only
// machine. No code here holds both at once.
struct HealthState {
  std::array<HealthHistogram, kCategoryCount> categories;
  HealthHistogram tick_ms;
  std::atomic<std::uint64_t> failed_calls{0};
  std::atomic<std::uint64_t> unsent_events{0};
  std::mutex pending_mutex;
  std::optional<json::Value> pending;
  std::mutex machine_mutex;
  std::optional<json::Value> machine;
  std::once_flag reporter_started;
};

// Never destroyed: the detached reporter may still use it while the process exits.
HealthState& state() {
  // The language guards the initialisation of a function-local static, so threads that arrive
  // together for the first time get the same object.
  static HealthState* s = new HealthState;
  return *s;
}

// The first match wins, so the order matters: "/v1/races/7/decide" is decide although it also
// starts like an upload. "/v1/voice" has 9 characters and "/v1/races/" has 10, which is what the
// two length checks rest on; "/v1/races" itself is other.
Category category_of(std::string_view path) {
  if (path.ends_with("/decide")) return decide;
  if (path.find("/engineer/ask") != std::string_view::npos) return ask;
  if (path.size() < 9) return other;
  if (path.starts_with("/v1/voice")) return voice;
  if (path.size() == 9) return other;
  if (path.starts_with("/v1/races/")) return upload;
  return other;
}

// The scale is a power of ten: 100 keeps two decimals (12.346 becomes 12.35), 10 keeps one.
double round_to(double v, double scale) { return std::round(v * scale) / scale; }

// The 1-based rank of a quantile: 0.95 of 10 calls is 9.5, so the 10th. The bound comes first
// because converting a double of 2^64 or more to a 64-bit integer is undefined.
std::uint64_t target_rank(double q, std::uint64_t n) {
  const double r = std::ceil(q * static_cast<double>(n));
  if (r >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(r);
}

void run_reporter() {
  pthread_setname_np(pthread_self(), "health");
  {
    // Gathered before the lock is taken, so a caller of health_machine_description does not wait
    // for the file reads.
    json::Value description = health_machine_info();
    HealthState& s = state();
    std::lock_guard<std::mutex> lock(s.machine_mutex);
    if (!s.machine) s.machine = std::move(description);
  }
  const double ticks_per_s = static_cast<double>(system_clock_ticks_per_second());
  for (;;) {
    // The CPU figures are running totals, so each period needs a reading on both sides of the
    // sleep. The elapsed time is measured too, since a sleep may last longer than asked.
    const auto own_before = own_process_figures();
    const auto cpu_before = system_cpu_counters();
    const auto t_before = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(kHealthReportEveryS));
    const auto own_after = own_process_figures();
    const auto cpu_after = system_cpu_counters();
    const double wall_s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t_before).count();
    HealthFigures f;
    if (own_before && own_after) {
      f.own_found = true;
      const double ticks = static_cast<double>(own_after->cpu_ticks - own_before->cpu_ticks);
      // 300 ticks at 100 per second are 3 s of work; over 30 s that is 10 %. One fully used core
      // counts as 100, so several busy threads can exceed it, whereas machine_cpu_pct is a share
      // of all processors.
      f.own_cpu_pct = wall_s > 0 ? ticks / ticks_per_s / wall_s * 100.0 : 0.0;
      f.own_mb = own_after->memory_bytes >> 20;
    }
    // Requires the total to have grown, which rules out a division by zero and an unsigned wrap;
    // otherwise the percentage stays 0.
    if (cpu_before && cpu_after && cpu_after->total > cpu_before->total) {
      f.machine_cpu_pct = static_cast<double>(cpu_after->busy - cpu_before->busy) /
                          static_cast<double>(cpu_after->total - cpu_before->total) * 100.0;
    }
    f.free_ram_mb = system_memory().free_bytes >> 20;
    // Built outside the lock, which then covers only the move. The histograms are empty from here
    // on, so this value is the sole holder of the period's figures.
    json::Value report = health_build_report(f);
    HealthState& s = state();
    std::lock_guard<std::mutex> lock(s.pending_mutex);
    s.pending = std::move(report);  // a report nobody took is replaced
  }
}

}  // namespace

std::string_view health_request_category(std::string_view path) {
  // Indexed by the enum value, so it must follow the order of Category, unlike kSortedCategories.
  constexpr std::array<std::string_view, kCategoryCount> kNames = {"decide", "ask", "voice",
                                                                   "upload", "other"};
  return kNames[category_of(path)];
}

void health_histogram_record(HealthHistogram& histogram, std::chrono::nanoseconds duration) {
  const double ms = static_cast<double>(duration.count()) / 1e6;
  std::size_t bucket = kHealthOverflow;
  // Zero and negative durations land in the first bucket. Bounds are inclusive: exactly 0.25 ms
  // goes to bucket 1, and 20000 ms matches no bound and keeps kHealthOverflow.
  if (!(ms > kHealthBucketBoundsMs[0])) {
    bucket = 0;
  } else {
    for (std::size_t i = 0; i < kHealthBucketBoundsMs.size(); ++i) {
      if (ms <= kHealthBucketBoundsMs[i]) {
        bucket = i;
        break;
      }
    }
  }
  histogram.counters[bucket].fetch_add(1, std::memory_order_relaxed);
  // A negative count would turn into a huge unsigned number and stay the longest, hence the 0.
  const std::uint64_t us =
      duration.count() > 0 ? static_cast<std::uint64_t>(duration.count() / 1000) : 0;
  std::atomic<std::uint64_t>& longest = histogram.counters[kHealthLongestUs];
  std::uint64_t seen = longest.load(std::memory_order_relaxed);
  // A failed exchange reloads seen, so the loop ends once this value is stored or another thread
  // has stored one at least as long.
  while (us > seen && !longest.compare_exchange_weak(seen, us, std::memory_order_relaxed)) {
  }
}

std::optional<HealthLatency> health_histogram_stats(HealthHistogram& histogram) {
  std::array<std::uint64_t, 20> c{};
  for (std::size_t i = 0; i < c.size(); ++i) {
    c[i] = histogram.counters[i].exchange(0, std::memory_order_acq_rel);
  }
  std::uint64_t n = 0;
  // Stops at the overflow counter: the slot after it holds a duration, not a count.
  for (std::size_t i = 0; i <= kHealthOverflow; ++i) n += c[i];
  if (n == 0) return std::nullopt;
  const double longest = static_cast<double>(c[kHealthLongestUs]) / 1000.0;
  // Gives the upper bound of the bucket holding the rank, capped by the longest call. With 6 calls
  // in the 0.5 ms bucket, 4 in the 4 ms bucket and a longest of 3.2 ms, p50 has rank 5 and gives
  // 0.5, while p95 has rank 10 and gives 3.2 instead of 4.
  auto quantile = [&](double q) {
    const std::uint64_t target = target_rank(q, n);
    std::uint64_t running = 0;
    for (std::size_t i = 0; i < kHealthBucketBoundsMs.size(); ++i) {
      running += c[i];
      if (running >= target) return std::min(kHealthBucketBoundsMs[i], longest);
    }
    return longest;  // the rank lies among the calls over 16 s
  };
  HealthLatency out;
  out.n = n;
  out.p50 = quantile(0.5);
  out.p95 = quantile(0.95);
  out.max = round_to(longest, 100.0);
  return out;
}

json::Value health_latency_to_json(const HealthLatency& latency) {
  return json::make_object({
      {"max", json::make_float(latency.max)},
      {"n", json::make_unsigned(latency.n)},
      {"p50", json::make_float(latency.p50)},
      {"p95", json::make_float(latency.p95)},
  });
}

void health_record_request(std::string_view path, std::chrono::nanoseconds duration,
                           bool succeeded) {
  HealthState& s = state();
  // A failed call is timed like any other, so it counts in n and the quantiles as well as in
  // call_errors.
  health_histogram_record(s.categories[category_of(path)], duration);
  if (!succeeded) s.failed_calls.fetch_add(1, std::memory_order_relaxed);
}

void health_record_tick(std::chrono::nanoseconds duration) {
  health_histogram_record(state().tick_ms, duration);
}

std::atomic<std::uint64_t>& race_log_unsent_events() { return state().unsent_events; }

json::Value health_build_report(const HealthFigures& figures) {
  HealthState& s = state();
  std::vector<json::Member> calls;
  for (const auto& [name, category] : kSortedCategories) {
    // A category without calls gets no key in "calls_ms", while "tick_ms" below is always present
    // and null when no step was timed.
    if (auto latency = health_histogram_stats(s.categories[category])) {
      calls.push_back({std::string(name), health_latency_to_json(*latency)});
    }
  }
  auto tick = health_histogram_stats(s.tick_ms);
  // The failed calls are swapped with zero because they belong to the period; the unsent events
  // are only loaded, since that count is the sender's running figure.
  return json::make_object({
      {"app_cpu_pct", figures.own_found ? json::make_float(round_to(figures.own_cpu_pct, 100.0))
                                        : json::make_null()},
      {"app_mb", figures.own_found ? json::make_unsigned(figures.own_mb) : json::make_null()},
      {"call_errors", json::make_unsigned(s.failed_calls.exchange(0, std::memory_order_acq_rel))},
      {"calls_ms", json::make_object(std::move(calls))},
      {"every_s", json::make_unsigned(kHealthReportEveryS)},
      {"free_ram_mb", json::make_unsigned(figures.free_ram_mb)},
      {"machine_cpu_pct", json::make_float(round_to(figures.machine_cpu_pct, 10.0))},
      {"tick_ms", tick ? health_latency_to_json(*tick) : json::make_null()},
      {"unsent_events", json::make_unsigned(s.unsent_events.load(std::memory_order_relaxed))},
  });
}

json::Value health_machine_info() {
  const SystemCpuInfo cpu = system_cpu_info();
  const SystemMemory memory = system_memory();
  return json::make_object({
      {"app", json::make_text(app_version())},
      {"arch", json::make_text("x86_64")},
      {"cores", cpu.cores ? json::make_unsigned(*cpu.cores) : json::make_null()},
      {"cpu", json::make_text(cpu.brand)},
      {"free_ram_mb", json::make_unsigned(memory.free_bytes >> 20)},
      {"os", json::make_text(system_os_name().value_or("windows"))},
      {"ram_mb", json::make_unsigned(memory.total_bytes >> 20)},
      {"threads", json::make_unsigned(cpu.threads)},
  });
}

std::optional<json::Value> health_machine_description() {
  HealthState& s = state();
  std::lock_guard<std::mutex> lock(s.machine_mutex);
  return s.machine;
}

void health_thread_start() {
  // The exception is caught inside the lambda, so call_once counts the attempt as done: a failed
  // spawn is logged and not tried again.
  std::call_once(state().reporter_started, [] {
    try {
      std::thread(run_reporter).detach();
    } catch (const std::system_error&) {
      log_line("[health] failed to spawn thread");
    }
  });
}

std::optional<json::Value> health_take_report() {
  health_thread_start();
  HealthState& s = state();
  std::lock_guard<std::mutex> lock(s.pending_mutex);
  // The exchange empties the slot under the lock, so two callers cannot get the same report. A
  // call that starts the reporter gets nothing, as the first report is due a period later.
  return std::exchange(s.pending, std::nullopt);
}

}  // namespace wendivalo::collector

/*
 * Surrounds the engineer step with its bookkeeping and passes the engineer's errors on. Data runs
 * from the shared settings into the guard, through the step, then its duration into the histograms
 * and a pending health report into the race log. The step histogram lives as long as the process;
 * the other state kept between calls here is in the caller's EngineerState.
 */
#include "collector/engineer/timing.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

#include "base/json_writer.h"
#include "collector/loop/collector_run.h"
#include "collector/server/race_log.h"
#include "engine/features/feature_registry.h"

namespace wendivalo::collector {

HealthHistogram& engineer_step_histogram() {
  static HealthHistogram histogram;
  return histogram;
}

void engineer_step_time_record(std::chrono::nanoseconds took) {
  health_histogram_record(engineer_step_histogram(), took);
  health_record_tick(took);
}

void engineer_levels_from_shared(EngineerState& state) {
  if (!state.shared_levels) return;
  engine::RadioLevels levels;
  {
    // All levels are copied under one lock, so they belong to the same choice. Only the copy is
    // used afterwards, which keeps the lock short.
    std::shared_lock lock(state.shared_levels->lock);
    levels = state.shared_levels->levels;
  }
  if (levels.overall != engine::kNoLevel) state.guard.radio_levels = levels;
}

HealthSources health_sources_real() {
  return HealthSources{[] { return health_take_report(); },
                       [] { return health_machine_description(); }};
}

void engineer_health_log(EngineerState& state, double t, const HealthSources& sources,
                         bool replay) {
  const bool health_on = engine::feature_on("ob.health");
  if (!health_on && !replay) return;
  std::optional<base::json::Value> report = sources.take_report();
  if (!report) return;
  if (replay) std::fprintf(stderr, "[health] %s\n", base::json::write_compact(*report).c_str());
  // Read before a waiting race start is written, which makes it due again
  // only from the next report on.
  std::optional<base::json::Value> machine;
  if (!state.machine_logged) machine = sources.machine();
  // May write a waiting race start and clear machine_logged. Null means nothing may be logged now,
  // and the report, already taken, is dropped.
  RaceLog* log = engineer_race_log(state, t);
  if (!log) return;
  if (health_on && machine) {
    racelog_push(*log, t, "machine", *machine);
    state.machine_logged = true;
  }
  racelog_push(*log, t, "health", *report);
}

EngineerStep engineer_step_timed(EngineerState& state, double t,
                                 const snapshot::GameSnapshot& snapshot) {
  const auto started = std::chrono::steady_clock::now();
  engineer_levels_from_shared(state);
  EngineerStep step = engineer_step(state, t, snapshot);
  // The time covers the level copy and the step, not the health log that follows.
  engineer_step_time_record(std::chrono::steady_clock::now() - started);
  engineer_health_log(state, t, health_sources_real(), replay_requested());
  return step;
}

void engineer_report_error(EngineerState& state, std::string_view kind, std::string_view text) {
  if (!state.client) return;
  state.threads.app_error(
      AppErrorReportCall{std::string(kind), std::string(text), state.session_id, state.client});
}

void engineer_take_server_error(EngineerState& state, std::string_view kind,
                                std::string_view text, std::string last_error) {
  const bool from_server = text.find("backend ") != std::string_view::npos &&
                           text.find("unreachable") == std::string_view::npos;
  // Compared before the line below overwrites it. Errors A, A are reported once; A, an unreachable
  // network, then A are reported twice, because last_error also keeps failures that were not
  // reported.
  if (from_server && state.last_error != last_error) engineer_report_error(state, kind, text);
  state.last_error = std::move(last_error);
}

}  // namespace wendivalo::collector

// Two small services around the engineer step: the timed step, which brings
// the settings' radio levels into the guard, runs the step, counts how long
// it took and logs a pending health report; and the engineer's error report
// to the server, sent without waiting.
//
//   EngineerStep step = engineer_step_timed(state, t, snapshot);
//   engineer_report_error(state, "brain", "backend 500: down");
//
// The step times are process-wide and only grow: every collector run adds to
// them and nothing resets them.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "base/json.h"
#include "collector/engineer/engineer_state.h"
#include "collector/engineer/engineer_step.h"
#include "collector/status/request_health.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector {

// Buckets 0 to 18 of the step's duration by kHealthBucketBoundsMs (bounds
// inclusive, bucket 18 above 16,000 ms) and, at kHealthLongestUs, the
// longest step in whole microseconds.
HealthHistogram& engineer_step_histogram();

// Counts one step in the process-wide histogram and in the health report's.
void engineer_step_time_record(std::chrono::nanoseconds took);

// The shared levels of the settings into the guard, unless none is chosen
// (overall unset): then the guard keeps its own.
void engineer_levels_from_shared(EngineerState& state);

// Where the health reports and the machine description come from.
struct HealthSources {
  std::function<std::optional<base::json::Value>()> take_report;
  std::function<std::optional<base::json::Value>()> machine;
};

HealthSources health_sources_real();

// With `ob.health` on or in replay mode: takes the pending report and, under
// the logging condition, logs `machine` (with `ob.health` on, once per race
// start that had to wait) and then `health`. In replay mode the report also
// goes to standard error as "[health] {json}". Otherwise nothing is taken.
void engineer_health_log(EngineerState& state, double t, const HealthSources& sources, bool replay);

// What the engineer tick runs for every snapshot.
EngineerStep engineer_step_timed(EngineerState& state, double t,
                                 const snapshot::GameSnapshot& snapshot);

// Starts the error-report thread with copies of the text and session id and
// returns at once; nothing without a client.
void engineer_report_error(EngineerState& state, std::string_view kind, std::string_view text);

// Reports a failed server call and keeps it as `last_error`: only the
// server's own errors (the network being down is not news), and the same
// one only once in a row.
void engineer_take_server_error(EngineerState& state, std::string_view kind,
                                std::string_view text, std::string last_error);

}  // namespace wendivalo::collector

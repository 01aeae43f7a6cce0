// What the pages report back of the radio feed: the lines they played (or
// could not play), and the lines they dropped unsaid, which the guard first
// takes back out of what it believes the driver heard; and which tracked
// session and attempt the race belongs to.
//
//   radio_report_played(state, t, std::move(input.played));
//   radio_report_dropped(state, t, std::move(input.dropped));
//   engineer_set_session_page(state, t, open.id, open.attempts.size());
//
// Logged only under the logging condition; a race start still waiting is
// written first.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "collector/engineer/engineer_state.h"
#include "collector/status/live_status.h"

namespace wendivalo::collector {

// "radio_played", or "radio_lost" for a report with `lost`, per report in
// order; an empty list asks nothing of the race log.
void radio_report_played(EngineerState& state, double t, std::vector<RadioPlayed> played);

// For each line time: the guard forgets the line as heard (always), then
// "radio_dropped" {"forgotten", "t_s"} is logged.
void radio_report_dropped(EngineerState& state, double t, std::vector<double> dropped);

// A new session id or number of attempts is kept (also while logging is
// off) and logged as "session_page" {"attempts", "session"}; a repeated pair
// does nothing.
void engineer_set_session_page(EngineerState& state, double t, std::string_view session,
                               std::uint64_t attempts);

}  // namespace wendivalo::collector

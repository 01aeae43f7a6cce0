// What the pages report back of the radio feed: the lines they played (or
// could not play), and the lines they dropped unsaid, which the guard first
// takes back out of what it believes the driver heard.
//
//   radio_report_played(state, t, std::move(input.played));
//   radio_report_dropped(state, t, std::move(input.dropped));
//
// Logged only under the logging condition; a race start still waiting is
// written first.
#pragma once

#include <vector>

#include "collector/engineer/engineer_state.h"
#include "collector/live_status.h"

namespace wendivalo::collector {

// "radio_played", or "radio_lost" for a report with `lost`, per report in
// order; an empty list asks nothing of the race log.
void radio_report_played(EngineerState& state, double t, std::vector<RadioPlayed> played);

// For each line time: the guard forgets the line as heard (always), then
// "radio_dropped" {"forgotten", "t_s"} is logged.
void radio_report_dropped(EngineerState& state, double t, std::vector<double> dropped);

}  // namespace wendivalo::collector

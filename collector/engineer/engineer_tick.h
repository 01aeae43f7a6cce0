// The one entry through which the collector drives the radio engineer, once
// for every game snapshot: the pages' reports, the driver's moment marks and
// questions, then the timed step, and the output the collector publishes.
//
//   const std::optional<std::string> recording = "shm.ktf";
//   EngineerTickInput input{.marks = 1, .mark_data = data, .t = t, .snapshot = snap,
//                           .recording = recording};
//   EngineerTickOutput out = engineer_tick(state, t, std::move(input));
//
// Everything after the driver's talking flag runs under a guard: a fault
// anywhere in the engine (an exception) is reported once per engineer state,
// logged as "engine_panic", resets the guard's memory and gives the empty
// output. The tick itself never throws.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "collector/engineer/engineer.h"
#include "collector/engineer/engineer_state.h"
#include "collector/ptt/ptt_take.h"
#include "collector/status/live_status.h"
#include "collector/status/radio_line_record.h"
#include "engine/events/race_event.h"
#include "engine/session/session_identity.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector {

// What the collector hands the tick, taken from the pages' and the
// push-to-talk worker's shared states since the last tick.
struct EngineerTickInput {
  std::vector<RadioPlayed> played{};  // oldest first
  std::vector<double> dropped{};      // the `t_s` of each line a page dropped unsaid
  std::vector<PttQuestion> questions{};
  std::uint32_t marks = 0;                       // moment marks since the last tick
  std::optional<base::json::Value> mark_data{};  // present exactly when marks >= 1
  bool talking = false;                          // push-to-talk is recording now
  double t = 0;                                  // the tick's time, as the argument
  const snapshot::GameSnapshot& snapshot;
  const std::optional<std::string>& recording;  // the frame recording being written
};

struct EngineerTickOutput {
  RoadState road;
  std::vector<engine::RaceEvent> events;
  std::vector<RadioLineRecord> lines;  // released in this tick
  std::vector<UpcomingLine> upcoming;  // the guard's waiting lines, filled from fresh facts
  // Feed lines the driver's question withdrew since the last tick.
  std::vector<std::uint64_t> withdrawn;
  LiveView live;
  // The detector's verdict for this snapshot; none while the identity
  // switch is off, kind "same" in the empty output.
  std::optional<engine::SessionChange> identity;
  std::vector<std::string> changed;  // the guard's changed fact keys
  // The player's class place in the tick's facts, which the published
  // lines carry.
  std::optional<std::uint8_t> place;
};

// Returns normally whatever happens inside; see the header's comment.
EngineerTickOutput engineer_tick(EngineerState& state, double t, EngineerTickInput input);

// One "moment_mark" with its moment bundle (the facts as an object, the app
// log's last 180 s, the recording's name) under the logging condition;
// otherwise everything gathered is dropped.
void engineer_mark_moment(EngineerState& state, double t, base::json::Value mark_data,
                          const snapshot::GameSnapshot& snapshot,
                          std::optional<std::string> recording);

// Once per process: puts a fault hook in force that prints the usual
// "[engine] fault at {where}: {message}" line and then hands the fault to
// the hook it replaced. The tick calls it every time.
void engineer_panic_hook_install();

// The error text of a caught fault: "{message} at {where}", cut to its
// first 500 characters.
std::string engineer_panic_text(std::string_view message, std::string_view where);

}  // namespace wendivalo::collector

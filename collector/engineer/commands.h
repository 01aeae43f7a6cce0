// What the driver asked the engineer to do: the command word of a
// push-to-talk answer, carried out on the engineer state. Words are matched
// byte for byte; a word that is not the engineer's own goes to the guard's
// radio switches.
//
//   engineer_apply_command(state, answer, snapshot, t);  // "quiet", "alarm", "dirty", ...
//
// The alarm is read on the engineer's local clock: "in_min" minutes from now
// wins over "at", a local "%H:%M" today or else tomorrow. A local time that a
// daylight-saving change skips or repeats, an "at" that is no clock time, or
// an "in_min" that is not finite or out of reach clears the alarm.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "collector/engineer/engineer_state.h"
#include "collector/records/ask_reply.h"
#include "platform/local_time.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector {

void engineer_apply_command(EngineerState& state, const AskAnswer& answer,
                            const snapshot::GameSnapshot& snapshot, double t);

// Hour and minute of a "%H:%M" text (one or two digits each, nothing
// around them); none for anything else.
std::optional<std::pair<int, int>> clock_time_read(std::string_view text);

// The alarm the answer sets on `clock`, or none (which clears it).
std::optional<platform::LocalDateTime> alarm_from_answer(const platform::LocalClock& clock,
                                                         const AskAnswer& answer);

}  // namespace wendivalo::collector

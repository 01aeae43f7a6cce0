// The radio engineer's work for one snapshot, stage by stage.
//
//   EngineerStep step = engineer_step(state, t, snapshot);
//   // step.events: the race events; step.lines: the lines to say now
#pragma once

#include <vector>

#include "collector/engineer/engineer_state.h"
#include "collector/radio_line_record.h"
#include "engine/events/race_event.h"
#include "engine/records/facts.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector {

// What one step has to say: the race events and the radio lines for now, the
// urgent ones first; and the facts the step built for its queue review.
struct EngineerStep {
  std::vector<engine::RaceEvent> events;
  std::vector<RadioLineRecord> lines;
  engine::Facts facts;
};

// The engineer's work for one snapshot, stage by stage: the race events, the
// road model, the session's course (a new session resets the digest and the
// guard, a rewind makes both forget the rewound stretch), the digest's tick,
// the events' admission to the guard, then the queue review, the gap words
// and the timeline's "guard" and "radio_line" entries. The guard's log is
// empty after every step.
EngineerStep engineer_step(EngineerState& state, double t, const snapshot::GameSnapshot& snapshot);

}  // namespace wendivalo::collector

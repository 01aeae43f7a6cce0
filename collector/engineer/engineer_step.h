// The radio engineer's work for one snapshot, stage by stage.
//
//   EngineerStep step = engineer_step(state, t, snapshot);
//   // step.events: the race events; step.lines: the lines to say now
#pragma once

#include <vector>

#include "collector/engineer/engineer_state.h"
#include "collector/status/radio_line_record.h"
#include "engine/events/race_event.h"
#include "engine/guard/review/review_facts_source.h"
#include "engine/records/facts.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector {

// What one step has to say: the race events and the radio lines for now, the
// urgent ones first.
struct EngineerStep {
  std::vector<engine::RaceEvent> events;
  std::vector<RadioLineRecord> lines;
};

// The engineer's work for one snapshot, stage by stage: the race events, the
// road model, the watched car and the dirty drivers nearby, the alarm, the
// session's course (race starts, rewinds, restarts and a new session's
// reset), the notebook's driving record, a fetched switch set, the voice
// warm-up, the digest's tick, the corner tip, the events' admission to the
// guard and the spotter log, the history briefing and the knowledge line, the
// server's decision (its reply before a new request) and the driver's
// question, and last the queue output. Without a client, or with the
// engineer switched off, nothing is asked of the server and nothing goes to
// the race log; the radio speaks from local events. The guard's log is empty
// after every step.
EngineerStep engineer_step(EngineerState& state, double t, const snapshot::GameSnapshot& snapshot);

// The facts of the latest step, built at their first read after its digest
// tick (`snapshot` is the one it stepped): the same in every read of one step.
const engine::Facts& engineer_step_facts(EngineerState& state,
                                         const snapshot::GameSnapshot& snapshot);

// The step engineer_step_facts builds the whole facts for.
struct StepFactsReader {
  EngineerState* state = nullptr;
  const snapshot::GameSnapshot* snapshot = nullptr;
};

// The step's few review facts (its review_facts, filled in the queue
// output), their name lists and the whole facts built through `reader`,
// which must outlive it, at the first read that needs them.
engine::ReviewFactsSource engineer_review_facts(StepFactsReader& reader);

}  // namespace wendivalo::collector

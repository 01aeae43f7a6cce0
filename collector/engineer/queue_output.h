// The end of the engineer's step: the driver's turn to talk, the side call,
// the queue review that picks at most one line, the gap words, the review's
// own events, the notebook's save, and every guard decision (at its own time)
// and line said (at t) written with where the car is, to the run's timeline
// and, under the logging condition, to the race log.
//
//   EngineerStep step = ...;                       // events and lines so far
//   radio_queue_output(state, t, snapshot, step);  // the last stage
//
// The guard's log is empty afterwards, whether or not anything was written.
#pragma once

#include "collector/engineer/engineer_state.h"
#include "collector/engineer/engineer_step.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector {

void radio_queue_output(EngineerState& state, double t, const snapshot::GameSnapshot& snapshot,
                        EngineerStep& step);

}  // namespace wendivalo::collector

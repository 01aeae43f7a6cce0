// The one entry through which the collector drives the radio engineer, once
// for every game snapshot: the step, then the output the collector publishes.
//
//   EngineerOutputs out = engineer_tick(state, t, snapshot, std::move(inputs));
#pragma once

#include "collector/engineer/engineer.h"
#include "collector/engineer/engineer_state.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector {

// One engineer step for `snapshot` at run time `t`.
EngineerOutputs engineer_tick(EngineerState& state, double t,
                              const snapshot::GameSnapshot& snapshot, EngineerInputs inputs);

}  // namespace wendivalo::collector

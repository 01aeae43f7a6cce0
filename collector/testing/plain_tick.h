// One engineer tick with nothing from the pages or the push-to-talk worker:
// the snapshot only, no recording.
#pragma once

#include <optional>
#include <string>

#include "collector/engineer/engineer_state.h"
#include "collector/engineer/engineer_tick.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector::testing {

inline const std::optional<std::string> kNoRecording;

inline EngineerTickOutput plain_tick(EngineerState& state, double t,
                                     const snapshot::GameSnapshot& snapshot) {
  return engineer_tick(state, t,
                       EngineerTickInput{.t = t, .snapshot = snapshot, .recording = kNoRecording});
}

}  // namespace wendivalo::collector::testing

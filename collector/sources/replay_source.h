// Replay mode: a recording of an earlier run fed through the collector instead
// of a live game, paced by its time stamps, with push-to-talk presses
// injected at given recording times.
//
//   if (config.replay) replay_setup(state, folder, config);  // once, at set-up
//   replay_pass(state, folder, config);                      // every pass
//
// The recording is the folder's shm.ktf (Le Mans Ultimate), else f1.ktf, else
// iracing.ktf. After its end, without WENDIVALO_REPLAY_UNTIL, a pass only
// waits 100 ms.
#pragma once

#include <optional>
#include <vector>

#include "base/result.h"
#include "collector/loop/collector_config.h"
#include "collector/loop/loop_state.h"
#include "collector/session/session_folder.h"
#include "collector/sources/replay_env.h"

namespace wendivalo::collector {

// Longest wait of one pass for a frame that is not due yet, so the stop flag
// is seen about twice a second even across a gap in the recording.
inline constexpr double kReplayMaxSleepS = 0.5;

// Reads WENDIVALO_REPLAY_UNTIL and WENDIVALO_PRESSES, opens the recording and
// marks the game running. A missing recording fails with "replay: no {file}: ...".
base::Result<void> replay_setup(LoopState& state, SessionFolder& folder,
                                const CollectorConfig& config);

// The same with the until time and the presses given.
base::Result<void> replay_setup_with(LoopState& state, SessionFolder& folder,
                                     const CollectorConfig& config, std::optional<double> until,
                                     std::vector<ReplayPress> presses);

// One frame, paced; after the end of the recording only a 100 ms wait. A
// damaged recording fails with the reader's error.
base::Result<void> replay_pass(LoopState& state, SessionFolder& folder,
                               const CollectorConfig& config);

}  // namespace wendivalo::collector

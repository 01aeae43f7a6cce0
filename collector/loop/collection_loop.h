// The collection loop of the collector thread. It reads the stop flag at the
// top of every pass; while Le Mans Ultimate's shared memory is attached a pass
// serves that game alone, otherwise it runs the iRacing source and, when
// iRacing is quiet, the F1 25 source. It pushes `shm.ktf` to disk once a
// second and publishes `frames_per_sec` every 2 s. When the stop flag is
// raised it closes the open session, waits for the queued saves, finishes its
// recordings (end mark, file closed) and returns; an error ends it at once, leaving the recordings
// without their end mark.
//
//   auto state = loop_setup(folder, config);
//   while (!stop) loop_pass(*state, folder, config);  // errors end the loop
//   loop_end(*state);
//
// The steps are public so that tests drive single passes and move the stored
// instants of the state into the past instead of waiting.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "base/result.h"
#include "collector/loop/collector_config.h"
#include "collector/loop/loop_state.h"
#include "collector/session/session_folder.h"
#include "collector/sources/lmu_shared_memory.h"

namespace wendivalo::collector {

base::Result<void> collector_main_loop(const std::shared_ptr<SessionFolder>& folder,
                                       const std::atomic<bool>& stop,
                                       const CollectorConfig& config);

// Everything before the first pass: the engineer, the game sources, the
// clocks and, in replay mode, the recording. shm.ktf waits for its first image.
base::Result<LoopState> loop_setup(const std::shared_ptr<SessionFolder>& folder,
                                   const CollectorConfig& config);

// One pass after the stop flag was read and found down.
base::Result<void> loop_pass(LoopState& state, SessionFolder& folder, const CollectorConfig& config);

// After a successful attach: the live status, `shm_connected` and meta.json.
base::Result<void> lmu_attached(LoopState& state, SessionFolder& folder, LmuAttachment attachment);

// The Le Mans Ultimate share of a pass while attached; `game_running` as read
// at the top of the pass.
base::Result<void> lmu_pass(LoopState& state, SessionFolder& folder, bool game_running);

// What happens to the image in `state.image`, copied at `now`: the recording
// decision (with a recording) and the decoding.
base::Result<void> lmu_image_step(LoopState& state, SessionFolder& folder,
                                  LoopClock::time_point now);

// Whether the image at `time_us` goes into shm.ktf, and writing it when it
// does (the first one creates the file); nothing without a folder.
base::Result<void> recording_decision(LoopState& state, SessionFolder& folder,
                                      std::uint64_t time_us, LoopClock::time_point now);

// The flush and rate steps at the end of a pass.
base::Result<void> loop_periodic(LoopState& state, SessionFolder& folder,
                                 LoopClock::time_point now);

// The end of the loop once the stop flag is raised.
base::Result<void> loop_end(LoopState& state);

}  // namespace wendivalo::collector

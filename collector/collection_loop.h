// The collection loop of the collector thread. It reads the stop flag at the
// top of every pass, runs the game sources, pushes `shm.ktf` to disk once a
// second and publishes `frames_per_sec` every 2 s. When the stop flag is
// raised it finishes its recordings (end mark, file closed) and returns; an
// error ends it at once, leaving the recordings without their end mark.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "base/result.h"
#include "collector/collector_config.h"
#include "collector/ktf_writer.h"
#include "collector/session_folder.h"

namespace wendivalo::collector {

// What the loop keeps from pass to pass.
struct LoopState {
  std::optional<std::chrono::steady_clock::time_point> last_tick;  // the last engineer step
  std::optional<KtfWriter> shm_writer;  // present when the run has a session folder
  std::chrono::steady_clock::time_point flush_clock;
  std::chrono::steady_clock::time_point rate_clock;
  std::uint64_t frames = 0;          // images that reached decoding
  std::uint64_t frames_at_rate = 0;  // `frames` at the last rate publication
};

base::Result<void> collector_main_loop(const std::shared_ptr<SessionFolder>& folder,
                                       const std::atomic<bool>& stop,
                                       const CollectorConfig& config);

}  // namespace wendivalo::collector

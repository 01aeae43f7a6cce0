// The slow loop: the collector run's second thread, beside the collection
// loop. Every 100 ms until the run's stop flag is raised it runs one pass:
// once a second the recorded byte count, and, on its own timer, the flush of
// the REST answer log (`api.jsonl.lz4`) and of the timeline. At the stop it
// closes the answer log with its end mark. Its first error ends the thread;
// the collector run reports it when it ends.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

#include "base/result.h"
#include "collector/lz4_file_writer.h"
#include "collector/session_folder.h"

namespace wendivalo::collector {

// The HTTP agent's settings for the game's local REST API.
struct RestAgent {
  std::chrono::milliseconds connect_timeout{200};
  std::chrono::milliseconds overall_timeout{1500};
};

struct SlowLoopState {
  std::shared_ptr<SessionFolder> folder;
  std::shared_ptr<const std::atomic<bool>> stop;
  std::optional<Lz4FileWriter> api_log;  // none without a session folder
  RestAgent agent;
  std::chrono::steady_clock::time_point tick;         // the once-a-second work
  std::chrono::steady_clock::time_point flush_clock;  // the log and timeline flush
  bool replay = false;     // the run replays a recording
  bool extra_api = false;  // the setting lmu_extra_api
  bool gentle = false;     // WENDIVALO_GENTLE_API is exactly "1"
};

// The state as the collector run builds it at `now`: the once-a-second work
// is due on the first pass.
SlowLoopState slow_loop_state_new(std::shared_ptr<SessionFolder> folder,
                                   std::shared_ptr<const std::atomic<bool>> stop,
                                   std::optional<Lz4FileWriter> api_log, RestAgent agent,
                                   std::chrono::steady_clock::time_point now);

// The thread's body: passes every 100 ms until the stop flag, then the finish.
base::Result<void> collector_slow_loop(SlowLoopState& state);
base::Result<void> slow_loop_pass(SlowLoopState& state);
// Ends the answer log's frame and closes it.
base::Result<void> slow_loop_finish(SlowLoopState& state);

}  // namespace wendivalo::collector

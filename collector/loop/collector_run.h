// One collector run, from the moment the shell starts the collector thread
// until its stop flag is raised: the session folder under the recordings
// folder with `meta.json`, `timeline.jsonl` ("collector_started" first,
// "collector_stopped" last) and `api.jsonl.lz4`; the slow loop and the
// push-to-talk worker on threads of their own; the collection loop on the
// collector thread. A run that recorded no frame leaves no folder behind.
//
//   CollectorHandle collector(config, status);  // the collector thread runs
//   ...
//   collector.stop();  // raises the stop flag and joins; the error, if any, is in status->error
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "base/result.h"
#include "collector/loop/collector_config.h"
#include "collector/status/live_status.h"

namespace wendivalo::collector {

struct EngineerState;
struct SessionFolder;

base::Result<void> collector_run(const CollectorConfig& config,
                                 const std::shared_ptr<std::atomic<bool>>& stop,
                                 const std::shared_ptr<SharedLiveStatus>& status);

// The collector thread's body: runs the collector and leaves the text of its
// error in the live status's `error`. A failure that escapes as an exception
// ends the thread without a trace in the live status.
void collector_thread(CollectorConfig config, std::shared_ptr<std::atomic<bool>> stop,
                      std::shared_ptr<SharedLiveStatus> status);

// Owns the collector thread; stop() or destruction raises its stop flag and
// joins it.
class CollectorHandle {
 public:
  // `on_finished`, when given, is called on the collector thread as it ends,
  // after finished() turned true.
  CollectorHandle(CollectorConfig config, std::shared_ptr<SharedLiveStatus> status,
                  std::function<void()> on_finished = {});
  CollectorHandle(const CollectorHandle&) = delete;
  CollectorHandle& operator=(const CollectorHandle&) = delete;
  ~CollectorHandle();

  void stop();
  // The thread ended: stopped, failed, or a replay came to its end.
  bool finished() const;

 private:
  std::shared_ptr<std::atomic<bool>> stop_;
  std::shared_ptr<std::atomic<bool>> finished_;
  std::thread thread_;  // last: started once the flags exist
};

// Ends a replay: closes and saves the open session, waits until every queued
// save is on disk, writes "replay_finished" and clears `game_running`. With
// `exit_after` it then logs "[replay] done: the app ends", flushes the
// timeline, waits 5 s and ends the process with code 0 without running exit
// handlers, since other threads still run; it returns only on an error.
base::Result<void> replay_finish(SessionFolder& folder, EngineerState& engine, bool exit_after);

// Whether WENDIVALO_REPLAY exists in the environment, whatever its value;
// read once per process.
bool replay_requested();

// The Le Mans Ultimate install folder of the game's program `path`: the first
// of its parent folder and three more ancestors that holds a folder named
// `UserData` or `Support`.
std::optional<std::filesystem::path> lmu_install_root(const std::filesystem::path& path);

}  // namespace wendivalo::collector

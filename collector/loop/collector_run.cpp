/*
 * Runs one collector from start to finish, with the calling thread as its main loop and two helper
 * threads beside it. collector_run prepares the session folder, its files and the shared
 * SessionFolder first, then starts the slow loop and, if configured, the push-to-talk worker. The
 * threads share that folder, the live status and one stop flag, and each helper also has a wakeup
 * that must be raised after the flag. CollectorHandle wraps such a run in a thread of its own and
 * reports its end through a second flag. The remaining functions close a replay in a fixed order
 * and find the game's install folder.
 */
#include "collector/loop/collector_run.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/json_writer.h"
#include "collector/engineer/engineer.h"
#include "collector/loop/collection_loop.h"
#include "collector/loop/collector_tick.h"
#include "collector/loop/slow_loop.h"
#include "collector/ptt/ptt_take_handler.h"
#include "collector/ptt/ptt_worker.h"
#include "collector/session/session_folder.h"
#include "collector/status/app_log.h"
#include "collector/status/app_version.h"
#include "collector/status/file_errors.h"
#include "collector/status/timeline_writer.h"
#include "platform/channel.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

// Filled in by the slow thread and read only after that thread is joined, so it needs no lock.
struct ThreadOutcome {
  base::Result<void> result;
  bool panicked = false;
};

}  // namespace

base::Result<void> collector_run(const CollectorConfig& config,
                                 const std::shared_ptr<std::atomic<bool>>& stop,
                                 const std::shared_ptr<SharedLiveStatus>& status) {
  // The 1 ms timer resolution other systems need is this system's default.
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  // The count becomes unsigned below, where a negative value would wrap to a huge start time.
  if (since_epoch.count() < 0) return base::fail("the system clock reads before 1970");
  std::uint64_t started_unix = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count());

  std::optional<std::filesystem::path> path;
  if (config.recordings_root) {
    auto made = session_folder_make(*config.recordings_root, started_unix);
    if (!made) return base::fail(made.error());
    path = made->path;
    // From here on the start time handed back with the folder counts, not the clock reading passed
    // in.
    started_unix = made->started_unix;
  }
  // Written even without a recording, so that no path from an earlier run stays in a shared
  // status.
  status->with([&](LiveStatus& s) {
    s.recording_dir = path ? std::optional<std::string>(path->string()) : std::nullopt;
  });

  std::optional<TimelineWriter> timeline;
  if (path) {
    auto created = TimelineWriter::create(*path / "timeline.jsonl");
    if (!created) return base::fail(file_error_creating_name("timeline.jsonl", created.error()));
    timeline = std::move(*created);
  }

  auto folder = std::make_shared<SessionFolder>();
  folder->path = path;
  folder->start = std::chrono::steady_clock::now();
  folder->status = status;
  folder->started_unix = started_unix;
  folder->timeline = std::move(timeline);

  // Until the slow thread starts, an early return has no thread to stop or join.
  if (auto m = collector_write_meta(*folder); !m) return m;
  if (auto a = timeline_append(*folder, "collector_started",
                               json::make_object({{"version", json::make_text(app_version())}}));
      !a) {
    return a;
  }
  const char* gentle_env = std::getenv("WENDIVALO_GENTLE_API");
  // Exactly "1" turns this on; an empty value, "true" or "01" leaves it off.
  const bool gentle = gentle_env != nullptr && std::string_view(gentle_env) == "1";

  std::optional<Lz4FileWriter> api_log;
  if (path) {
    auto created = lz4_file_create(*path / "api.jsonl.lz4");
    if (!created) return base::fail(file_error_creating_name("api.jsonl.lz4", created.error()));
    api_log = std::move(*created);
  }
  const RestAgent agent;

  SlowLoopState slow = slow_loop_state_new(folder, stop, std::move(api_log), agent,
                                           std::chrono::steady_clock::now());
  slow.replay = config.replay.has_value();
  slow.extra_api = config.lmu_extra_api;
  slow.gentle = gentle;
  slow.api_url = config.lmu_api_url;
  if (config.proc_root) {
    // One ProcessScan is created here and shared by all calls, so what it holds carries over from
    // one listing to the next.
    slow.list_processes = [root = *config.proc_root,
                           scan = std::make_shared<platform::ProcessScan>()](
                              std::vector<platform::ProcessInfo>& list) {
      platform::process_list_refresh_from(root, *scan, list, lmu_process_matches);
    };
  }
  // Copied before `slow` is moved into its thread, because the shutdown steps below still need to
  // raise it.
  const std::shared_ptr<platform::Wakeup> slow_wake = slow.wake;
  auto slow_outcome = std::make_shared<ThreadOutcome>();
  std::thread slow_thread;
  try {
    slow_thread = std::thread([state = std::move(slow), slow_outcome]() mutable {
      // An exception leaving a thread's function would terminate the process, so it is turned into
      // a flag that is checked after the join.
      try {
        slow_outcome->result = collector_slow_loop(state);
      } catch (...) {
        slow_outcome->panicked = true;
      }
    });
  } catch (const std::system_error&) {
    return base::fail("failed to spawn thread");
  }

  std::thread ptt_thread;
  // Raised with the stop flag: the worker sleeps while nobody presses.
  auto ptt_wake = std::make_shared<platform::Wakeup>();
  if (config.ptt) {
    try {
      ptt_thread = std::thread([folder, stop, ptt_wake, ptt = *config.ptt]() mutable {
        try {
          ptt_worker(
              std::move(ptt), stop, ptt_state_update(folder->status),
              [folder](const PttTake& take) { ptt_take_handler(*folder, take); }, ptt_wake);
        } catch (...) {
          // How the worker ended does not matter to the run.
        }
      });
    } catch (const std::system_error&) {
      // The slow thread is already running, and destroying a joinable std::thread terminates the
      // process. It is therefore told to stop, woken and joined before the error is returned.
      stop->store(true);
      slow_wake->raise();
      slow_thread.join();
      return base::fail("failed to spawn thread");
    }
  }

  base::Result<void> loop_result;
  // An exception passing through here would unwind past joinable threads and end the process; as
  // an error result it still reaches the shutdown below.
  try {
    loop_result = collector_main_loop(folder, *stop, config);
  } catch (...) {
    loop_result = base::fail("collection loop panicked");
  }
  stop->store(true);  // the loop may have ended on its own
  ptt_wake->raise();
  slow_wake->raise();

  slow_thread.join();
  if (slow_outcome->panicked) {
    // Detaching lets the return go ahead without a join. The worker's lambda holds its own shared
    // pointers to the folder, the flag and the wakeup, so they outlive this call.
    if (ptt_thread.joinable()) ptt_thread.detach();  // it ends by itself on the stop flag
    return base::fail("slow loop panicked");
  }
  const base::Result<void> slow_result = std::move(slow_outcome->result);
  if (ptt_thread.joinable()) ptt_thread.join();

  // Written once both helpers are joined. A failure here or in the flush is returned ahead of the
  // loops' own errors.
  if (auto a = timeline_append(*folder, "collector_stopped", json::make_object()); !a) return a;
  if (auto f = timeline_flush(*folder); !f) return f;

  if (path && !folder->has_frames.load()) {
    std::optional<TimelineWriter> closing;
    {
      std::lock_guard<std::mutex> lock(folder->timeline_mutex);
      closing = std::move(folder->timeline);
      // A moved-from optional still counts as holding a value, so it is emptied explicitly. The
      // file is closed before the folder is removed, since Windows can refuse to delete an open
      // file.
      folder->timeline.reset();
      if (closing) (void)closing->close();
    }
    std::error_code ec;
    std::filesystem::remove_all(*path, ec);  // a failure leaves the folder; nothing else to do
    status->with([](LiveStatus& s) { s.recording_dir.reset(); });
  }

  // When both loops failed, the main loop's error is the one reported.
  if (!loop_result) return loop_result;
  if (!slow_result) return slow_result;
  return base::ok();
}

void collector_thread(CollectorConfig config, std::shared_ptr<std::atomic<bool>> stop,
                      std::shared_ptr<SharedLiveStatus> status) {
  try {
    auto run = collector_run(config, stop, status);
    if (!run) status->with([&](LiveStatus& s) { s.error = run.error(); });
  } catch (...) {
    // The thread ends; the shell discards how when it stops the collector.
  }
}

// The thread captures copies of the shared flags and never `this`.
CollectorHandle::CollectorHandle(CollectorConfig config, std::shared_ptr<SharedLiveStatus> status,
                                 std::function<void()> on_finished)
    : stop_(std::make_shared<std::atomic<bool>>(false)),
      finished_(std::make_shared<std::atomic<bool>>(false)),
      thread_([config = std::move(config), stop = stop_, status = std::move(status),
               finished = finished_, on_finished = std::move(on_finished)]() mutable {
        collector_thread(std::move(config), std::move(stop), std::move(status));
        finished->store(true);
        if (on_finished) on_finished();
      }) {}

CollectorHandle::~CollectorHandle() { stop(); }

// Can be called repeatedly: after the first join the thread is no longer joinable. It must not be
// called from `on_finished`, which runs on the very thread being joined.
void CollectorHandle::stop() {
  stop_->store(true);
  if (thread_.joinable()) thread_.join();
}

bool CollectorHandle::finished() const { return finished_->load(); }

base::Result<void> replay_finish(SessionFolder& folder, EngineerState& engine, bool exit_after) {
  // Comes first because it may queue the save that the next call waits for.
  game_gone_close(engine);
  session_saves_finish(engine);  // on disk before the mark, and before a quick exit
  if (auto a = timeline_append(folder, "replay_finished", json::make_object()); !a) return a;
  folder.status->with([](LiveStatus& s) { s.game_running = false; });
  if (!exit_after) return base::ok();

  log_line("[replay] done: the app ends");
  if (auto f = timeline_flush(folder); !f) return f;
  // std::_Exit does not flush stdio buffers, so all output streams are flushed by hand.
  std::fflush(nullptr);
  std::this_thread::sleep_for(std::chrono::seconds(5));
  // The slow loop and the push-to-talk worker are still running: static
  // destructors must not run under them, so the process ends without them.
  std::_Exit(0);
}

bool replay_requested() {
  static const bool requested = std::getenv("WENDIVALO_REPLAY") != nullptr;
  return requested;
}

// For /g/lmu/Bin/x.exe it tests /g/lmu/Bin, then /g/lmu, and returns the latter if UserData is
// there. The error_code overloads make an unreadable folder count as no match instead of throwing.
std::optional<std::filesystem::path> lmu_install_root(const std::filesystem::path& path) {
  std::filesystem::path dir = path.parent_path();
  for (int i = 0; i < 4 && !dir.empty(); ++i) {
    std::error_code ec;
    if (std::filesystem::is_directory(dir / "UserData", ec) ||
        std::filesystem::is_directory(dir / "Support", ec)) {
      return dir;
    }
    std::filesystem::path up = dir.parent_path();
    // A root folder is its own parent, so the climb ends there; a relative path ends when its
    // parent is empty.
    if (up == dir) break;
    dir = std::move(up);
  }
  return std::nullopt;
}

}  // namespace wendivalo::collector

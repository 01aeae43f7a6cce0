// The slow loop: the collector run's second thread, beside the collection
// loop. Until the run's stop flag is raised it runs one pass every 100 ms
// while the game's API answers, else when the next timed work is due (at
// most a second apart):
//   A. once a second: the Le Mans Ultimate process check ("game_started",
//      "game_stopped", the header copy; every 5 s while no known game runs),
//      the games list, the plug-in hint ("shm_missing") and the recorded
//      byte count;
//   B. the game's REST API: a probe once a second while it is down, then the
//      endpoints of lmu_endpoints() on their periods, tiers and drive level;
//      changed answers go to the session folder's `rest_answers` and to the
//      answer log `api.jsonl.lz4` as {"body","endpoint","t_ms"} lines;
//   C. the result files every 30 s, and once a second the flush of the answer
//      log and of the timeline.
// At the stop it copies the result files a last time and closes the answer
// log with its end mark. Its first error (files and timeline only; the REST
// API failing is a state, not an error) ends the thread; the collector run
// reports it when it ends.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "collector/games/game_detection.h"
#include "collector/games/lmu_rest.h"
#include "collector/games/result_copies.h"
#include "collector/recording/lz4_file_writer.h"
#include "collector/session/session_folder.h"
#include "platform/channel.h"
#include "platform/processes.h"

namespace wendivalo::collector {

using SlowClock = std::chrono::steady_clock;

// One polled REST path, in polling order.
struct LmuEndpoint {
  std::string_view path;
  std::chrono::milliseconds period;
  int tier = 0;  // 0 always; 1 and 2 only with the extra-API setting and that drive level
};

std::span<const LmuEndpoint> lmu_endpoints();

inline constexpr std::string_view kGameStatePath = "/rest/sessions/GetGameState";
inline constexpr std::string_view kSessionInfoPath = "/rest/watch/sessionInfo";
inline constexpr std::string_view kStandingsPath = "/rest/watch/standings";
inline constexpr std::size_t kRestAnswersKept = 64;

// 0: no car loaded (or loading), 1: a car loaded, 2: driving it out of the monitor.
int lmu_drive_level(const base::json::Value& game_state);

struct SlowLoopState {
  std::shared_ptr<SessionFolder> folder;
  std::shared_ptr<const std::atomic<bool>> stop;
  std::optional<Lz4FileWriter> api_log;  // none without a session folder
  RestAgent agent;
  std::string api_url = std::string(kLmuApiUrl);

  // Refreshes `processes` (tests hand in their own); only the
  // Le Mans Ultimate process's path is read. The scan it keeps spares the
  // kernel's threads from being read again every second, and the list
  // written over keeps its storage.
  std::function<void(std::vector<platform::ProcessInfo>&)> list_processes =
      [scan = std::make_shared<platform::ProcessScan>()](std::vector<platform::ProcessInfo>& list) {
        platform::process_list_refresh(*scan, list, lmu_process_matches);
      };
  std::function<std::vector<GameEntry>(std::span<const platform::ProcessInfo>)> list_games =
      games_list;
  std::vector<platform::ProcessInfo> processes;
  std::optional<std::filesystem::path> results_dir;  // known once the game was seen

  SlowClock::time_point tick;           // the once-a-second work
  SlowClock::time_point results_clock;  // the result files' 30 s look
  SlowClock::time_point flush_clock;    // the log and timeline flush
  SlowClock::time_point level_since;    // the drive level's last change
  std::optional<SlowClock::time_point> game_started_at;
  std::optional<SlowClock::time_point> processes_at;  // the last process list
  std::optional<SlowClock::time_point> games_scanned_at;

  int drive_level = 0;
  std::optional<base::json::Value> last_game_state;  // as written to the timeline

  CopiedResults copied_results;
  std::map<std::string, base::json::Value, std::less<>> last_answer;   // path → body
  std::map<std::string, std::uint64_t, std::less<>> last_logged_ms;    // path → t_ms
  std::map<std::string, SlowClock::time_point, std::less<>> due;       // path or "probe"
  std::set<std::string, std::less<>> answered;
  std::set<std::string, std::less<>> reported_unavailable;

  // Raised with the stop flag, so a long pause ends at once.
  std::shared_ptr<platform::Wakeup> wake = std::make_shared<platform::Wakeup>();

  bool replay = false;     // the run replays a recording: no process check
  bool extra_api = false;  // the setting lmu_extra_api
  bool gentle = false;     // WENDIVALO_GENTLE_API is exactly "1"
};

// The state as the collector run builds it at `now`: the once-a-second work
// is due on the first pass; the other timers start at `now`.
SlowLoopState slow_loop_state_new(std::shared_ptr<SessionFolder> folder,
                                  std::shared_ptr<const std::atomic<bool>> stop,
                                  std::optional<Lz4FileWriter> api_log, RestAgent agent,
                                  SlowClock::time_point now);

// How long the thread waits after a pass at `now`: 100 ms while the API is
// up (its endpoints' periods and staggers count in tenths), else until the
// once-a-second work, the API probe, the flush or the result files' look is
// due, at most a second.
SlowClock::duration slow_loop_pause(const SlowLoopState& state, SlowClock::time_point now);

// The thread's body: passes until the stop flag, then the finish.
base::Result<void> collector_slow_loop(SlowLoopState& state);
// One pass at the clock's `now` (the REST step reads no other time).
base::Result<void> slow_loop_pass(SlowLoopState& state, SlowClock::time_point now);
base::Result<void> slow_loop_pass(SlowLoopState& state);
// Copies the result files a last time, then ends the answer log's frame and closes it.
base::Result<void> slow_loop_finish(SlowLoopState& state);

}  // namespace wendivalo::collector

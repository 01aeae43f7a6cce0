// The shared record of one collector run: its session folder (named by the
// run's start in UNIX seconds and "-lmu"), the run clock every `t_ms` and
// `time_us` counts from, the timeline, the live status and the queues the
// per-snapshot step drains. The collector thread, the slow loop and the
// push-to-talk worker hold it through a shared pointer.
//
//   timeline_append(folder, "shm_connected", data);  // {"t_ms":…,"event":…,"data":…}
//   collector_write_meta(folder);                     // meta.json, atomically
//
// Each mutable part has its own mutex; none is held while another is taken.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "collector/ptt/ptt_take.h"
#include "collector/status/live_status.h"
#include "collector/status/timeline_writer.h"

namespace wendivalo::collector {

inline constexpr std::string_view kLmuApiUrl = "http://127.0.0.1:6397";
inline constexpr std::string_view kLmuMappingName = "LMU_Data";
inline constexpr std::string_view kSessionFolderSuffix = "-lmu";

struct SessionFolder {
  std::optional<std::filesystem::path> path;    // none without a recordings folder
  std::chrono::steady_clock::time_point start;  // the origin of `t_ms` and `time_us`
  std::shared_ptr<SharedLiveStatus> status;
  std::uint64_t started_unix = 0;

  std::mutex timeline_mutex;
  std::optional<TimelineWriter> timeline;  // none without a folder, and after the run deleted it

  std::mutex ptt_takes_mutex;
  std::vector<PttQuestion> ptt_takes;  // questions for the next tick, oldest first

  std::mutex rest_answers_mutex;
  std::deque<std::pair<std::string, base::json::Value>> rest_answers;  // (endpoint, body)

  std::atomic<bool> has_frames{false};  // a frame reached a recording
};

// Whole milliseconds and microseconds since the run's start, rounded down.
std::uint64_t session_t_ms(const SessionFolder& folder);
std::uint64_t session_time_us(const SessionFolder& folder);

// The folder created for a run that started at `started_unix`.
struct MadeSessionFolder {
  std::filesystem::path path;
  std::uint64_t started_unix = 0;
};

// Creates `<started_unix>-lmu` under `recordings_root` (and any missing
// parents). When that name is taken, by another run of the same second, the
// next second whose folder is free is taken instead, for the name and the
// start alike: a run never writes into another run's folder.
base::Result<MadeSessionFolder> session_folder_make(const std::filesystem::path& recordings_root,
                                                    std::uint64_t started_unix);

// Appends {"t_ms","event","data"} to timeline.jsonl (buffered, not flushed)
// and the same entry to the live status's recent events, which keeps 30.
// `data` is written with the keys of every object in byte order.
base::Result<void> timeline_append(SessionFolder& folder, std::string_view event,
                                   base::json::Value data);

// Writes the timeline's buffer to the file; success at once without a writer.
base::Result<void> timeline_flush(SessionFolder& folder);

// The text of meta.json for the folder and the live status as they are now:
// keys in byte order, indented by two blanks.
std::string collector_meta_json(const SessionFolder& folder);

// Rewrites meta.json; without a folder nothing is written.
base::Result<void> collector_write_meta(SessionFolder& folder);

}  // namespace wendivalo::collector

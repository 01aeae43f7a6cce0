/*
 * Creates the folder of a collector run and writes what describes it: the timeline's lines and
 * meta.json. The folder's start point is the clock for event times, and its live status supplies
 * the facts for meta.json and receives a copy of each event. Timeline writes and flushes share one
 * mutex, released before the live status is touched. A run without a folder still works: the file
 * steps are skipped and report success.
 */
#include "collector/session/session_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "base/files.h"
#include "base/json_writer.h"
#include "collector/status/app_version.h"
#include "collector/status/file_errors.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

// Runs started in a burst take at most this many seconds after their own.
constexpr int kMaxFolderTries = 1000;

// A start of 1718000000 gives "1718000000-lmu".
std::string folder_name(std::uint64_t started_unix) {
  return std::to_string(started_unix) + std::string(kSessionFolderSuffix);
}

}  // namespace

std::uint64_t session_time_us(const SessionFolder& folder) {
  const auto elapsed = std::chrono::steady_clock::now() - folder.start;
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
  // A start later than now gives 0; cast directly, the negative count would become a huge unsigned
  // number.
  return us > 0 ? static_cast<std::uint64_t>(us) : 0;
}

// Derived from the microseconds, so both clocks agree: 1999 us is 1 ms.
std::uint64_t session_t_ms(const SessionFolder& folder) { return session_time_us(folder) / 1000; }

base::Result<MadeSessionFolder> session_folder_make(const std::filesystem::path& recordings_root,
                                                    std::uint64_t started_unix) {
  std::error_code ec;
  // A root that already exists is no error here; only a real failure sets `ec`.
  std::filesystem::create_directories(recordings_root, ec);
  if (ec) {
    return base::fail(file_error_creating(recordings_root / folder_name(started_unix), ec.message()));
  }
  for (int attempt = 0;; ++attempt) {
    const std::filesystem::path path = recordings_root / folder_name(started_unix);
    // mkdir refuses a name that exists, so two runs never share a folder.
    if (::mkdir(path.c_str(), 0755) == 0) return MadeSessionFolder{path, started_unix};
    // Only a taken name is worth another try; a missing permission or a full disk would fail the
    // same way each time. Attempts count from 0, so the last name tried is 999 seconds after the
    // given start.
    if (errno != EEXIST || attempt + 1 == kMaxFolderTries) {
      return base::fail(file_error_creating(path, std::strerror(errno)));
    }
    // The name and the returned start both come from this variable, so they cannot drift apart.
    ++started_unix;
  }
}

base::Result<void> timeline_append(SessionFolder& folder, std::string_view event,
                                   json::Value data) {
  // Read once, so the file line and the live status carry the same time for the event.
  const std::uint64_t t_ms = session_t_ms(folder);
  data = json::generic(std::move(data));
  {
    std::lock_guard<std::mutex> lock(folder.timeline_mutex);
    // Without a writer only the file line is skipped; the event still reaches the live status.
    if (folder.timeline) {
      // Written where it stands: the data moves on to the live status whole.
      json::Writer w;
      w.begin_object();
      w.key("t_ms");
      w.unsigned_number(t_ms);
      w.key("event");
      w.text(event);
      w.key("data");
      w.value(data);
      w.end_object();
      std::string line = w.str();
      line.push_back('\n');
      // A failed write returns at once, so that event does not appear among the recent events
      // either.
      if (auto w = folder.timeline->write(line); !w) return w;
    }
  }
  folder.status->with([&](LiveStatus& s) {
    // The last use of `data`, hence the move; the writer above has only read it.
    push_bounded(s.recent_events, TimelineLine{t_ms, std::string(event), std::move(data)},
                 kRecentEventsKept);
  });
  return base::ok();
}

base::Result<void> timeline_flush(SessionFolder& folder) {
  std::lock_guard<std::mutex> lock(folder.timeline_mutex);
  if (!folder.timeline) return base::ok();
  return folder.timeline->flush();
}

std::string collector_meta_json(const SessionFolder& folder) {
  // Holds its own copy of the game's name because it outlives the status access. `sim` may be a
  // view since it points at string literals.
  struct Facts {
    std::optional<std::string> game_exe;
    std::uint64_t mapping_bytes = 0;
    bool shm_synced = false;
    std::string_view sim;
  };
  // All facts are taken in one access, so they belong to the same moment, and the JSON is built
  // afterwards.
  const Facts f = folder.status->with([](const LiveStatus& s) {
    // The fallback when neither other source is connected; if both are, "f1" wins because it is
    // tested first.
    std::string_view sim = "lmu";
    if (s.f1 && s.f1->connected) {
      sim = "f1";
    } else if (s.iracing && s.iracing->connected) {
      sim = "iracing";
    }
    return Facts{s.game_exe, s.shm_mapping_bytes, s.shm_synced, sim};
  });
  return json::write_indented(json::make_object({
      {"api", json::make_text(std::string(kLmuApiUrl))},
      {"collector_version", json::make_text(app_version())},
      {"game_exe", f.game_exe ? json::make_text(*f.game_exe) : json::make_null()},
      {"mapping", json::make_text(std::string(kLmuMappingName))},
      {"mapping_bytes", json::make_unsigned(f.mapping_bytes)},
      {"shm_synced", json::make_bool(f.shm_synced)},
      {"sim", json::make_text(std::string(f.sim))},
      {"started_unix", json::make_unsigned(folder.started_unix)},
  }));
}

base::Result<void> collector_write_meta(SessionFolder& folder) {
  if (!folder.path) return base::ok();
  // Written through a temporary file: a run killed meanwhile leaves the old
  // meta.json or the new one, never half of one.
  return base::write_file_atomic(*folder.path / "meta.json", collector_meta_json(folder));
}

}  // namespace wendivalo::collector

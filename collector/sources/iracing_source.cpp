/*
 * Reads iRacing telemetry from shared memory and passes it on as recorded images, live status and
 * engineer ticks. iracing_source_pass runs setup_check, which looks after the telemetry switch in
 * the sim's settings file, and then data_step, which opens the memory, waits for an image,
 * converts it and hands it on. Two optional fields carry the link: connection is set while the
 * memory is open, last_data while images arrive. When images stop, last_data is cleared first, and
 * only then can the pass close the connection.
 */
#include "collector/sources/iracing_source.h"

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "base/files.h"
#include "base/json_writer.h"
#include "collector/loop/collector_tick.h"
#include "collector/recording/ktf_writer.h"
#include "collector/recording/lz4_file_writer.h"
#include "collector/status/file_errors.h"
#include "iracing/app_ini.h"
#include "iracing/shared_memory.h"
#include "iracing/telemetry_snapshot.h"
#include "platform/shared_memory.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;
using namespace std::chrono_literals;

constexpr std::int64_t kCheckEverySeconds = 30;
constexpr std::int64_t kOpenEverySeconds = 2;
constexpr std::int64_t kSilenceSeconds = 2;
constexpr std::uint64_t kFrameEveryUs = 100'000;
constexpr auto kDataWait = 10ms;
constexpr std::string_view kRecordingName = "iracing.ktf";

IracingSetup setup_of(iracing::AppIniState state) {
  switch (state) {
    case iracing::AppIniState::no_file: return IracingSetup::not_found;
    case iracing::AppIniState::telemetry_on: return IracingSetup::ready;
    case iracing::AppIniState::telemetry_off: return IracingSetup::turn_on;
    case iracing::AppIniState::telemetry_off_running: return IracingSetup::close_sim;
  }
  return IracingSetup::not_found;
}

bool iracing_running(SharedLiveStatus& status) {
  return status.with([](const LiveStatus& s) {
    const GameEntry* game = live_status_game(s, "iracing");
    return game != nullptr && game->running;
  });
}

// Unlike the F1 check, this one also runs while data flows. It looks at the file at most every 30
// s unless recheck_setup has changed since the last pass, and it publishes only a changed verdict
// or a switch it has just turned on.
base::Result<void> setup_check(IracingSource& source, SessionFolder& folder,
                               LoopClock::time_point now) {
  SharedLiveStatus& status = *folder.status;
  const std::uint64_t recheck = status.with([](const LiveStatus& s) { return s.recheck_setup; });
  const bool same_request = recheck == source.recheck_seen;
  source.recheck_seen = recheck;
  if (same_request && source.last_check &&
      whole_seconds(*source.last_check, now) < kCheckEverySeconds)
    return base::ok();
  // Set before the early returns, so a missing folder or an uninstalled game also waits 30 s.
  source.last_check = now;

  if (!source.documents) return base::ok();
  const std::optional<bool> running =
      status.with([](const LiveStatus& s) -> std::optional<bool> {
        const GameEntry* game = live_status_game(s, "iracing");
        if (game == nullptr || !game->installed) return std::nullopt;
        return game->running;
      });
  if (!running) return base::ok();

  const std::optional<std::filesystem::path> path = iracing::iracing_app_ini_path(*source.documents);
  std::optional<std::string> text;
  if (path) {
    // The switch is read from the file's bytes as they are (see iracing/app_ini.h).
    if (auto read = base::read_file(*path)) text = std::move(*read);
  }
  // The running flag splits the off state in two: telemetry_off leads to the write below,
  // telemetry_off_running only to the close_sim verdict.
  IracingSetup verdict = setup_of(iracing::iracing_ini_bool(text, *running));

  bool switched_on = false;
  if (path && verdict == IracingSetup::turn_on) {
    auto written = iracing::iracing_app_ini_write(*path);
    if (!written) {
      auto appended = timeline_append(folder, "iracing_setting_failed",
                                      json::make_object({{"error", json::make_text(written.error())}}));
      if (!appended) return appended;
    } else {
      verdict = IracingSetup::ready;
      // False: someone switched it on since the read; nothing of ours was written.
      if (*written) {
        // Stays set for later checks, so a verdict published after this still says that the
        // collector made the change.
        source.turned_on = true;
        switched_on = true;
        auto appended =
            timeline_append(folder, "iracing_telemetry_turned_on",
                            json::make_object({{"file", json::make_text(path->string())}}));
        if (!appended) return appended;
      }
    }
  }

  // A switch turned on while the verdict stayed `ready` must still reach the pages.
  if (source.setup == verdict && !switched_on) return base::ok();
  source.setup = verdict;
  const bool turned_on = source.turned_on;
  const bool side_calls = source.state.side_calls;
  status.with([&](LiveStatus& s) {
    if (!s.iracing) s.iracing = IracingLink{};
    s.iracing->setup = verdict;
    s.iracing->turned_on = turned_on;
    s.iracing->side_calls = side_calls;
  });
  return base::ok();
}

// The memory is usable only with both the mapping and its event. Failing to open either is the
// normal case while the sim is closed, so it is no error and data_step tries again 2 s later.
std::optional<iracing::IracingSharedMemory> open_memory(const IracingSource& source) {
  auto mapping = platform::shm_open_mapping(source.mapping_name, false);
  if (!mapping) return std::nullopt;
  auto event = platform::shm_open_event(source.event_name, false);
  if (!event) return std::nullopt;
  return iracing::iracing_shared_memory_from(std::move(*mapping), std::move(*event));
}

void close_connection(IracingSource& source) {
  if (!source.connection) return;
  iracing::iracing_close_shared_memory(std::move(*source.connection));
  // Moving the value out leaves the optional set; without the reset the next pass would use the
  // emptied connection.
  source.connection.reset();
}

base::Result<void> record_image(IracingSource& source, SessionFolder& folder, std::uint64_t time_us,
                                const std::vector<std::byte>& image) {
  if (!folder.path) return base::ok();
  if (!source.writer) {
    auto file = lz4_file_create(*folder.path / kRecordingName);
    if (!file) return base::fail(file_error_creating_name(kRecordingName, file.error()));
    source.writer = ktf_writer_new(std::move(*file));
  }
  // Keeps at most ten images a second: after one at 1,000,000 us, one at 1,099,999 is skipped and
  // one at 1,100,000 is written. The first has nothing to wait for.
  if (source.last_frame_us && time_us < *source.last_frame_us + kFrameEveryUs) return base::ok();
  source.last_frame_us = time_us;
  auto written = ktf_writer_write_frame(*source.writer, time_us, image);
  if (!written) return base::fail(written.error());
  if (*written) folder.has_frames = true;
  return base::ok();
}

// The data step; true when it waited on an open connection (the activity
// test follows only then).
base::Result<bool> data_step(LoopState& state, SessionFolder& folder, LoopClock::time_point now) {
  IracingSource& source = state.iracing;
  if (!source.connection) {
    if (source.last_open && whole_seconds(*source.last_open, now) < kOpenEverySeconds) return false;
    source.last_open = now;
    source.connection = open_memory(source);
    if (!source.connection) return false;
    if (auto appended = timeline_append(folder, "iracing_opened", json::make_object()); !appended)
      return base::fail(appended.error());
  }

  std::optional<std::vector<std::byte>> data = iracing::iracing_wait_for_data(*source.connection, kDataWait);
  // Read again because the wait may have taken up to 10 ms and last_data must hold the time of
  // arrival.
  const LoopClock::time_point after = LoopClock::now();
  if (!data) {
    if (source.last_data && whole_seconds(*source.last_data, after) >= kSilenceSeconds) {
      if (auto gone = iracing_link_gone(source, folder, state.engine); !gone)
        return base::fail(gone.error());
      // Cleared so the loss is handled once, and the next image counts as a first one and can log
      // iracing_connected again.
      source.last_data.reset();
    }
    return true;
  }

  const bool first = !source.last_data;
  source.last_data = after;
  const std::uint64_t time_us = session_time_us(folder);
  std::optional<snapshot::GameSnapshot> snapshot =
      iracing::iracing_telemetry_to_snapshot(source.state, *data);
  // An image that gives no snapshot is not recorded or published, though it already counted as a
  // sign of life.
  if (!snapshot) return true;

  if (auto recorded = record_image(source, folder, time_us, *data); !recorded)
    return base::fail(recorded.error());
  // The status and the connect event read the snapshot, so both must come before collector_tick
  // takes it by move.
  iracing_status_update(source, *folder.status, *snapshot);
  if (first) {
    auto appended = timeline_append(
        folder, "iracing_connected",
        json::make_object({{"track", json::make_text(snapshot->session.track_name)}}));
    if (!appended) return base::fail(appended.error());
    if (auto meta = collector_write_meta(folder); !meta) return base::fail(meta.error());
  }
  const double t_s = static_cast<double>(time_us) / 1e6;
  // The gate limits only the engineer's step; the status and the recording step have already had
  // the image.
  if (tick_gate_open(state.last_tick, after)) collector_tick(state.engine, std::move(*snapshot), t_s);
  return true;
}

}  // namespace

IracingSource iracing_source_new(const CollectorConfig& config) {
  IracingSource source;
  source.state = iracing::iracing_state_new(config.iracing_side_calls);
  source.documents = config.documents_dir;
  source.mapping_name = config.iracing_mapping;
  source.event_name = config.iracing_event;
  return source;
}

// False means the pass ended with no open connection, either because none could be opened yet or
// because the activity test closed it.
base::Result<bool> iracing_source_pass(LoopState& state, SessionFolder& folder) {
  IracingSource& source = state.iracing;
  if (auto checked = setup_check(source, folder, LoopClock::now()); !checked)
    return base::fail(checked.error());

  auto waited = data_step(state, folder, LoopClock::now());
  if (!waited) return waited;
  if (!*waited) return false;

  // Activity test: a game neither running nor sending lets go of the memory.
  if (!iracing_running(*folder.status) && !source.last_data) {
    close_connection(source);
    // Without this the next pass could open the same memory again at once if it still exists.
    source.last_open = LoopClock::now();
    return false;
  }
  return true;
}

// The link is ended only while last_data is set, so repeated calls do it once. Nothing here waits,
// unlike in f1_source_off.
base::Result<void> iracing_source_off(LoopState& state, SessionFolder& folder) {
  IracingSource& source = state.iracing;
  if (source.last_data) {
    if (auto gone = iracing_link_gone(source, folder, state.engine); !gone) return gone;
    source.last_data.reset();
  }
  close_connection(source);
  folder.status->with([](LiveStatus& s) { s.iracing.reset(); });
  // The part is gone from the status: switched on again, the source checks
  // and publishes its verdict afresh at once.
  source.setup.reset();
  source.last_check.reset();
  return base::ok();
}

// The memory is closed first, whatever becomes of the recording, and the writer is dropped even
// when finishing fails, so a second call returns ok.
base::Result<void> iracing_source_end(IracingSource& source) {
  close_connection(source);
  if (!source.writer) return base::ok();
  auto finished = ktf_writer_finish(*source.writer);
  source.writer.reset();
  return finished;
}

}  // namespace wendivalo::collector

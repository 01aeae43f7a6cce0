#include "collector/sources/replay_source.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>

#include "base/json_writer.h"
#include "collector/loop/collector_run.h"
#include "collector/loop/collector_tick.h"
#include "collector/ptt/ptt_takes.h"
#include "collector/recording/ktf_reader.h"
#include "collector/sources/f1_source.h"
#include "collector/status/app_log.h"
#include "collector/status/file_errors.h"
#include "f1/packet_decoder.h"
#include "f1/state.h"
#include "iracing/telemetry_snapshot.h"
#include "lmu/image_layout.h"
#include "lmu/reader.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

constexpr auto kIdleWait = std::chrono::milliseconds(100);

// The file's bytes, or the system's reason alone (the log line names the file).
base::Result<std::vector<std::byte>> read_whole(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return base::fail(std::system_category().message(errno));
  std::vector<std::byte> bytes;
  std::byte buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return base::fail(std::system_category().message(err));
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buf, buf + n);
  }
  ::close(fd);
  return bytes;
}

bool has_file(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

bool has_frames(const std::filesystem::path& path) {
  auto reader = ktf_reader_open(path);
  if (!reader) return false;
  auto first = ktf_read_frame_header(*reader);
  return first && first->has_value();
}

// Which recording a folder replays, with its game: the first that holds a
// frame (a run may leave an empty one of a game it never read), else the
// first there is.
std::pair<std::string_view, ReplayGame> choose_recording(const std::filesystem::path& folder) {
  constexpr std::pair<std::string_view, ReplayGame> kRecordings[] = {
      {"shm.ktf", ReplayGame::lmu},
      {"f1.ktf", ReplayGame::f1},
      {"iracing.ktf", ReplayGame::iracing},
  };
  for (const auto& recording : kRecordings) {
    if (has_frames(folder / std::string(recording.first))) return recording;
  }
  for (const auto& recording : kRecordings) {
    if (has_file(folder / std::string(recording.first))) return recording;
  }
  return kRecordings[0];
}

// The pages hear of each new push-to-talk state only when push-to-talk is
// configured with a notifier. The state is copied under the live status's
// lock and handed on after it is released: a notifier that reads the live
// status would otherwise wait for itself.
void tell_pages(const CollectorConfig& config, const std::optional<PttState>& state) {
  if (state && config.ptt && config.ptt->page_hook) config.ptt->page_hook(*state);
}

bool wants_ptt_copies(const CollectorConfig& config) {
  return config.ptt.has_value() && static_cast<bool>(config.ptt->page_hook);
}

void replay_presses_step(LoopState& state, SessionFolder& folder, const CollectorConfig& config,
                         double t_s) {
  ReplaySource& replay = *state.replay;
  if (!replay.press && !state.presses.empty() && t_s >= state.presses.front().start) {
    replay.press = std::move(state.presses.front());
    state.presses.erase(state.presses.begin());
    log_line(fmt::format("[ptt] {:.1f}s pressed", t_s));
    const std::optional<PttState> copy = folder.status->with([&](LiveStatus& s) {
      s.ptt.listening = true;
      s.ptt.last.reset();
      s.ptt.changes += 1;
      return wants_ptt_copies(config) ? std::optional<PttState>(s.ptt) : std::nullopt;
    });
    tell_pages(config, copy);
    replay.press_started = LoopClock::now();
  }

  if (!replay.press || t_s < replay.press->end) return;
  const ReplayPress press = std::move(*replay.press);
  replay.press.reset();

  std::optional<std::vector<std::byte>> audio;
  if (press.file) {
    auto read = read_whole(*press.file);
    if (read) {
      audio = std::move(*read);
    } else {
      log_line(fmt::format("[ptt] {}: {}", press.file->string(), read.error()));
    }
  }
  log_line(
      fmt::format("[ptt] {:.1f}s released{}", t_s,
                  press.file ? fmt::format(", asks {}", press.file->string()) : std::string()));

  std::optional<PttState> copy;
  PttTake take = folder.status->with([&](LiveStatus& s) {
    PttTake finished = ptt_finish_take(s.ptt, replay.press_started, std::move(audio));
    if (wants_ptt_copies(config)) copy = s.ptt;
    return finished;
  });
  tell_pages(config, copy);

  // A take without audio has nothing to ask.
  if (take.speech) {
    std::lock_guard<std::mutex> lock(folder.ptt_takes_mutex);
    folder.ptt_takes.push_back(
        {std::move(take.clip), std::move(take.heard), std::move(take.waiting)});
  }
}

// Waits until the frame at `t_s` is due, at most kReplayMaxSleepS. Computed in
// seconds as doubles, so a tiny speed only means long waits, never an overflow.
void replay_pace(const ReplaySource& replay, double t_s) {
  const double due_s = t_s / replay.speed;
  const double elapsed_s = std::chrono::duration<double>(LoopClock::now() - replay.started).count();
  const double ahead_s = due_s - elapsed_s;
  if (ahead_s > 0) {
    std::this_thread::sleep_for(std::chrono::duration<double>(std::min(ahead_s, kReplayMaxSleepS)));
  }
}

// The recording's clock at `t_s`: the replay's start plus the recording
// time, so the engineer and the tracker see the same steps at any speed.
// Times past a century are held there: the gate's clock counts nanoseconds
// in 64 bits.
ReplayStepClock replay_clock(const ReplaySource& replay, double t_s) {
  constexpr double kLongest_s = 100.0 * 365 * 24 * 3600;
  const double at_s = std::clamp(t_s, 0.0, kLongest_s);
  const auto since =
      std::chrono::duration_cast<LoopClock::duration>(std::chrono::duration<double>(at_s));
  return ReplayStepClock{replay.started + since, replay.started_unix + at_s};
}

// The F1 link as the game itself would show it: connected, with the
// recording's track and session.
void f1_replay_link(const f1::F1State& f1_state, SharedLiveStatus& status) {
  status.with([&](LiveStatus& s) {
    if (!s.f1) s.f1 = F1Link{};
    f1_link_fill(*s.f1, f1_state);
  });
}

void replay_decode_and_tick(LoopState& state, SessionFolder& folder, const KtfImage& image,
                            double t_s) {
  ReplaySource& replay = *state.replay;
  const ReplayStepClock clock = replay_clock(replay, t_s);
  switch (replay.game) {
    case ReplayGame::lmu: {
      if (!tick_gate_open(state.last_tick, clock.gate)) return;
      if (image.bytes.size() < lmu::kImageSize) return;
      auto snapshot = lmu::lmu_buffer_to_snapshot(image.bytes);
      if (snapshot) collector_tick(state.engine, std::move(*snapshot), t_s, clock.unix_s);
      return;
    }
    case ReplayGame::f1: {
      auto packet = f1::f1_decode_packet(image.bytes);
      if (packet) f1::f1_state_apply_packet(*replay.f1, *packet);
      f1_replay_link(*replay.f1, *folder.status);
      f1_tick(state.engine, *replay.f1, t_s, clock);
      return;
    }
    case ReplayGame::iracing: {
      auto snapshot = iracing::iracing_telemetry_to_snapshot(*replay.iracing, image.bytes);
      if (!snapshot) return;
      iracing_status_update(state.iracing, *folder.status, *snapshot);
      if (tick_gate_open(state.last_tick, clock.gate)) {
        collector_tick(state.engine, std::move(*snapshot), t_s, clock.unix_s);
      }
      return;
    }
  }
}

// Closes the open session at the last image's time on the recording's clock.
void replay_close(LoopState& state) {
  game_gone_close(state.engine, replay_clock(*state.replay, state.replay->last_t_s).unix_s);
}

}  // namespace

base::Result<void> replay_setup(LoopState& state, SessionFolder& folder,
                                const CollectorConfig& config) {
  return replay_setup_with(state, folder, config, replay_until_from_env(),
                           replay_presses_from_env());
}

base::Result<void> replay_setup_with(LoopState& state, SessionFolder& folder,
                                     const CollectorConfig& config, std::optional<double> until,
                                     std::vector<ReplayPress> presses) {
  if (!config.replay) return base::ok();
  const std::filesystem::path& dir = config.replay->path;

  const auto [name, game] = choose_recording(dir);
  auto reader = ktf_reader_open(dir / std::string(name));
  if (!reader) return base::fail(replay_error_missing(name, reader.error()));

  ReplaySource replay;
  replay.reader = std::move(*reader);
  replay.game = game;
  if (game == ReplayGame::f1) replay.f1 = f1::f1_state_new();
  if (game == ReplayGame::iracing)
    replay.iracing = iracing::iracing_state_new(config.iracing_side_calls);
  const double speed = config.replay->speed;
  // The configuration may come from elsewhere than the environment reader.
  replay.speed = std::isfinite(speed) && speed > 0 ? speed : 1.0;
  replay.until = until;

  const bool shared_memory = game == ReplayGame::lmu;
  folder.status->with([&](LiveStatus& s) {
    s.game_running = true;
    s.game_exe = "replay of " + dir.string();
    // Only Le Mans Ultimate's recordings stand for its shared memory; the
    // other games' replays show as those games' links.
    s.shm_connected = shared_memory;
    s.shm_synced = shared_memory;
  });
  if (auto a = timeline_append(folder, "replay_started",
                               json::make_object({{"recording", json::make_text(dir.string())},
                                                  {"speed", json::make_float(replay.speed)}}));
      !a) {
    return a;
  }
  replay.started = LoopClock::now();
  replay.started_unix = unix_now();
  state.replay = std::move(replay);
  state.presses = std::move(presses);
  return base::ok();
}

base::Result<void> replay_pass(LoopState& state, SessionFolder& folder,
                               const CollectorConfig& config) {
  if (!state.replay || state.replay->finished || !state.replay->reader) {
    std::this_thread::sleep_for(kIdleWait);
    return base::ok();
  }
  ReplaySource& replay = *state.replay;

  auto frame = ktf_next_frame(*replay.reader);
  if (!frame) return base::fail(frame.error());
  if (!*frame) {
    replay_close(state);
    if (auto r = replay_finish(folder, state.engine, replay.until.has_value()); !r) return r;
    replay.reader.reset();
    replay.finished = true;
    std::this_thread::sleep_for(kIdleWait);
    return base::ok();
  }
  if (const auto* reset = std::get_if<KtfReset>(&**frame)) {
    replay.last_t_s = static_cast<double>(reset->time_us) / 1e6;
    replay_close(state);
    return base::ok();
  }
  const KtfImage& image = std::get<KtfImage>(**frame);

  const double t_s = static_cast<double>(image.time_us) / 1e6;
  if (replay.until && t_s > *replay.until) {
    replay_close(state);
    return replay_finish(folder, state.engine, true);
  }
  replay.last_t_s = t_s;

  replay_pace(replay, t_s);
  replay_presses_step(state, folder, config, t_s);
  replay_decode_and_tick(state, folder, image, t_s);
  state.frames += 1;
  return base::ok();
}

}  // namespace wendivalo::collector

#include "collector/loop/collection_loop.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "base/json_writer.h"
#include "collector/engineer/engineer.h"
#include "collector/loop/collector_tick.h"
#include "collector/recording/lz4_file_writer.h"
#include "collector/server/backend_client.h"
#include "collector/sources/f1_source.h"
#include "collector/sources/iracing_source.h"
#include "collector/sources/replay_source.h"
#include "collector/status/file_errors.h"
#include "engine/features/feature_registry.h"
#include "lmu/image_layout.h"
#include "lmu/reader.h"
#include "platform/shared_memory.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;
using std::chrono::milliseconds;

constexpr std::uint64_t kRecordEveryUs = 100'000;
constexpr auto kVerdictKept = milliseconds(250);
constexpr std::uint32_t kEventWaitMs = 100;
constexpr auto kIdleAfter = std::chrono::seconds(10);
// Five steps missed: the game's data stopped, not just paused between steps.
constexpr auto kReportsUnstepped = milliseconds(500);

// Microseconds of the run clock at `now`, rounded down.
std::uint64_t time_us_at(const SessionFolder& folder, LoopClock::time_point now) {
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(now - folder.start).count();
  return us > 0 ? static_cast<std::uint64_t>(us) : 0;
}

// A file beside the sessions folder, shared by every run of the app; none
// without a sessions folder or when that folder has no parent.
std::optional<std::filesystem::path> beside_sessions(const CollectorConfig& config,
                                                     const char* name) {
  if (!config.sessions_root) return std::nullopt;
  const std::filesystem::path parent = config.sessions_root->parent_path();
  if (parent.empty()) return std::nullopt;
  return parent / name;
}

// The game went away while attached.
base::Result<void> lmu_lost(LoopState& state, SessionFolder& folder) {
  lmu_shm_release(*state.lmu);
  state.lmu.reset();
  game_gone_close(state.engine);
  if (state.shm_writer) {
    // The next image after a new attach must be a key frame.
    if (auto r = ktf_writer_reset(*state.shm_writer, session_time_us(folder)); !r) return r;
  }
  folder.status->with([](LiveStatus& s) {
    s.shm_connected = false;
    s.driving = "closed";
  });
  return timeline_append(folder, "shm_lost",
                         json::make_object({{"reason", json::make_text("game exited")}}));
}

// Idle work, done only while no snapshot has stepped the engineer for 10 s.
void idle_work(LoopState& state, SessionFolder& folder, LoopClock::time_point now) {
  if (state.last_tick && now - *state.last_tick < kIdleAfter) return;
  features_fetch_poll(state.engine, now);
  const bool pending = features_fetch_pending(state.engine.features_fetch);
  folder.status->with([&](LiveStatus& s) {
    if (s.settings_pending != pending) s.settings_pending = pending;
  });
}

// The pages' reports of the radio lines go out with the engineer's step.
// Once no step comes (the session's last call was made and the game's data
// stopped), the loop hands them on itself, or the last call's report would
// never be logged.
void page_reports_pass(LoopState& state, SessionFolder& folder, LoopClock::time_point now) {
  const std::optional<LoopClock::time_point>& stepped = state.engine.last_step_at;
  if (stepped && now - *stepped < kReportsUnstepped) return;
  // At the step's own pace: a game's menus send datagrams that step nothing.
  if (!tick_gate_open(state.reports_taken, now)) return;
  collector_take_page_reports(state.engine, static_cast<double>(time_us_at(folder, now)) / 1e6);
}

base::Result<void> game_sources_pass(LoopState& state, SessionFolder& folder) {
  bool iracing_active = false;
  if (engine::feature_on("ir.iracing")) {
    auto active = iracing_source_pass(state, folder);
    if (!active) return base::fail(active.error());
    iracing_active = *active;
  } else if (auto r = iracing_source_off(state, folder); !r) {
    return r;
  }
  if (iracing_active) return base::ok();
  if (engine::feature_on("s14.f1")) return f1_source_pass(state, folder);
  return f1_source_off(state, folder);
}

}  // namespace

base::Result<LoopState> loop_setup(const std::shared_ptr<SessionFolder>& folder,
                                   const CollectorConfig& config) {
  LoopState state;
  // A signed-in account gives the engineer its server client; the account's
  // language is the radio's.
  std::optional<BackendClient> client;
  if (backend_signed_in(config.backend)) client = backend_client_new(config.backend);
  state.engine = engineer_state_new(std::move(client), std::to_string(folder->started_unix),
                                    config.backend.language);
  if (config.engineer_switch) {
    state.engine.engineer_on = config.engineer_switch;
  } else {
    state.engine.engineer_on->store(config.engineer_on);
  }
  if (config.radio_levels) state.engine.shared_levels = config.radio_levels;
  if (config.radio_seq) state.engine.radio_seq = config.radio_seq->load();
  state.engine.folder = folder;
  state.engine.sessions_root = config.sessions_root;
  session_saves_start(state.engine);
  engineer_load_dirty_drivers(state.engine, beside_sessions(config, "dirty-drivers.json"));
  engineer_load_notebook(state.engine, beside_sessions(config, "notebook.json"));
  state.f1 = f1_source_new(config);
  state.iracing = iracing_source_new(config);
  const LoopClock::time_point now = LoopClock::now();
  state.flush_clock = now;
  state.lmu_last_attempt = now - std::chrono::seconds(1);
  state.rate_clock = now;
  if (config.replay) {
    if (auto r = replay_setup(state, *folder, config); !r) return base::fail(r.error());
  }
  state.frames = 0;
  state.frames_at_rate = 0;
  state.seen_image = false;
  state.recording_on = false;
  return state;
}

base::Result<void> lmu_attached(LoopState& state, SessionFolder& folder, LmuAttachment attachment) {
  const bool synced = lmu_shm_synced(attachment);
  const std::uint64_t bytes = attachment.data.size();
  folder.status->with([&](LiveStatus& s) {
    s.shm_connected = true;
    s.shm_synced = synced;
    s.shm_mapping_bytes = bytes;
    s.plugins_needed = false;
  });
  state.lmu = std::move(attachment);
  if (auto r = timeline_append(folder, "shm_connected",
                               json::make_object({{"bytes", json::make_unsigned(bytes)},
                                                  {"synced", json::make_bool(synced)}}));
      !r) {
    return r;
  }
  return collector_write_meta(folder);
}

base::Result<void> recording_decision(LoopState& state, SessionFolder& folder,
                                      std::uint64_t time_us, LoopClock::time_point now) {
  if (!folder.path) return base::ok();
  const bool recent = state.seen_image && time_us < state.last_recorded_us + kRecordEveryUs;
  if (recent && !lmu::lmu_buffer_changed(state.image, state.last_recorded)) {
    state.seen_image = true;
    return base::ok();
  }

  bool verdict = state.recording_on;
  if (!state.in_session_checked || now - *state.in_session_checked >= kVerdictKept) {
    state.in_session_checked = now;
    verdict = folder.status->with([](const LiveStatus& s) { return collector_in_session(s); });
    if (verdict != state.recording_on) {
      // A lost mark costs nothing but the mark.
      (void)timeline_append(folder, verdict ? "recording_resumed" : "recording_held",
                            json::make_object());
    }
  }
  if (!verdict) {
    state.recording_on = false;
    return base::ok();
  }

  // An image recorded for a change inside the window leaves the schedule alone.
  if (!recent) state.last_recorded_us = time_us;
  state.last_recorded.assign(state.image.begin(), state.image.end());
  state.scrubbed.assign(state.image.begin(), state.image.end());
  lmu::lmu_scrub_other_cars(state.scrubbed);
  // Made with its first image: a run that never reads the game leaves no
  // empty recording of it for a replay to pick.
  if (!state.shm_writer) {
    auto file = lz4_file_create(*folder.path / "shm.ktf");
    if (!file) return base::fail(file_error_creating_name("shm.ktf", file.error()));
    state.shm_writer = ktf_writer_new(std::move(*file));
  }
  auto written = ktf_writer_write_frame(*state.shm_writer, time_us, state.scrubbed);
  if (!written) return base::fail(written.error());
  if (*written) folder.has_frames.store(true);
  state.recording_on = true;
  state.seen_image = true;
  return base::ok();
}

base::Result<void> lmu_image_step(LoopState& state, SessionFolder& folder,
                                  LoopClock::time_point now) {
  const std::uint64_t time_us = time_us_at(folder, now);
  if (auto r = recording_decision(state, folder, time_us, now); !r) return r;
  state.frames += 1;
  const double t_s = static_cast<double>(time_us) / 1e6;
  if (!tick_gate_open(state.last_tick, now)) return base::ok();
  if (state.image.size() < lmu::kImageSize) return base::ok();
  auto snapshot = lmu::lmu_buffer_to_snapshot(state.image);
  if (snapshot) collector_tick(state.engine, std::move(*snapshot), t_s);
  return base::ok();
}

base::Result<void> lmu_pass(LoopState& state, SessionFolder& folder, bool game_running) {
  if (!game_running) return lmu_lost(state, folder);
  if (auto& events = state.lmu->events) {
    if (platform::shm_wait_event(events->first, kEventWaitMs) != platform::WaitResult::signalled)
      return base::ok();
    if (platform::shm_wait_event(events->second, kEventWaitMs) != platform::WaitResult::signalled)
      return base::ok();
  } else {
    std::this_thread::sleep_for(milliseconds(10));
  }
  if (!lmu_shm_copy(*state.lmu, state.image)) return base::ok();
  return lmu_image_step(state, folder, LoopClock::now());
}

base::Result<void> loop_periodic(LoopState& state, SessionFolder& folder,
                                 LoopClock::time_point now) {
  if (whole_seconds(state.flush_clock, now) >= 1) {
    state.flush_clock = now;
    if (state.shm_writer) {
      if (auto r = ktf_writer_flush(*state.shm_writer); !r) return r;
    }
  }
  if (whole_seconds(state.rate_clock, now) >= 2) {
    const double elapsed_s = std::chrono::duration<double>(now - state.rate_clock).count();
    const double rate = static_cast<double>(state.frames - state.frames_at_rate) / elapsed_s;
    state.rate_clock = now;
    folder.status->with([&](LiveStatus& s) { s.frames_per_sec = rate; });
    state.frames_at_rate = state.frames;
  }
  return base::ok();
}

base::Result<void> loop_pass(LoopState& state, SessionFolder& folder,
                             const CollectorConfig& config) {
  if (config.replay) {
    if (auto r = replay_pass(state, folder, config); !r) return r;
    return loop_periodic(state, folder, LoopClock::now());
  }
  const bool game_running = folder.status->with([](const LiveStatus& s) { return s.game_running; });
  if (state.lmu) {
    if (auto r = lmu_pass(state, folder, game_running); !r) return r;
    page_reports_pass(state, folder, LoopClock::now());
    return loop_periodic(state, folder, LoopClock::now());
  }
  LoopClock::time_point now = LoopClock::now();
  if (game_running && whole_seconds(state.lmu_last_attempt, now) >= 1) {
    state.lmu_last_attempt = now;
    if (auto attachment = lmu_shm_attach(config.lmu_sync, config.lmu_names)) {
      return lmu_attached(state, folder, std::move(*attachment));
    }
  }
  idle_work(state, folder, now);
  if (auto r = game_sources_pass(state, folder); !r) return r;
  page_reports_pass(state, folder, LoopClock::now());
  return loop_periodic(state, folder, LoopClock::now());
}

base::Result<void> loop_end(LoopState& state) {
  // A replay's reports are on its recording's clock: they go with its steps.
  if (!state.replay && state.engine.folder) {
    collector_take_page_reports(state.engine,
                                static_cast<double>(session_time_us(*state.engine.folder)) / 1e6);
  }
  game_gone_close(state.engine);
  session_saves_finish(state.engine);
  // Every recording is finished even when an earlier one fails, so a bad
  // disk write on one file does not cost the others their last second; the
  // first error is the one returned.
  base::Result<void> result = base::ok();
  const auto keep_first = [&](base::Result<void> r) {
    if (!r && result) result = std::move(r);
  };
  if (state.shm_writer) keep_first(ktf_writer_finish(*state.shm_writer));
  keep_first(f1_source_end(state.f1));
  keep_first(iracing_source_end(state.iracing));
  if (state.lmu) {
    lmu_shm_release(*state.lmu);
    state.lmu.reset();
  }
  return result;
}

base::Result<void> collector_main_loop(const std::shared_ptr<SessionFolder>& folder,
                                       const std::atomic<bool>& stop,
                                       const CollectorConfig& config) {
  auto state = loop_setup(folder, config);
  if (!state) return base::fail(state.error());
  // The numbers go back to the application however the loop ends, so the
  // next run goes on after the last line this one published.
  struct SeqHandBack {
    const EngineerState& engine;
    const std::shared_ptr<std::atomic<std::uint64_t>>& seq;
    ~SeqHandBack() {
      if (seq) seq->store(engine.radio_seq);
    }
  } hand_back{state->engine, config.radio_seq};
  for (;;) {
    if (stop.load()) return loop_end(*state);
    if (auto r = loop_pass(*state, *folder, config); !r) return r;
  }
}

}  // namespace wendivalo::collector

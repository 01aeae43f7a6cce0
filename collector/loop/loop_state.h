// What the collection loop keeps from pass to pass: the engineer's state, the
// Le Mans Ultimate attachment and its image buffers, the iRacing and F1 25
// sources, and the replay source in replay mode.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "collector/engineer/engineer.h"
#include "collector/loop/collector_config.h"
#include "collector/recording/ktf_reader.h"
#include "collector/recording/ktf_writer.h"
#include "collector/sources/lmu_shared_memory.h"
#include "collector/sources/replay_env.h"
#include "collector/sources/udp_socket.h"
#include "collector/status/live_status.h"
#include "f1/state.h"
#include "iracing/shared_memory.h"
#include "iracing/telemetry_snapshot.h"

namespace wendivalo::collector {

using LoopClock = std::chrono::steady_clock;

struct IracingSource {
  iracing::IracingState state;
  std::optional<std::uint64_t> last_frame_us;  // of the last image in iracing.ktf
  std::optional<KtfWriter> writer;             // iracing.ktf, from the run's first image
  std::optional<iracing::IracingSharedMemory> connection;
  std::optional<std::filesystem::path> documents;
  std::optional<LoopClock::time_point> last_open;
  std::optional<LoopClock::time_point> last_data;  // none until data, and after the link is gone
  std::optional<LoopClock::time_point> last_check;
  std::uint64_t recheck_seen = 0;
  bool turned_on = false;             // this run turned the telemetry switch on
  std::optional<IracingSetup> setup;  // the last verdict published
  // The names the shared memory is opened by.
  std::string mapping_name;
  std::string event_name;
};

struct F1Source {
  f1::F1State state;
  std::optional<KtfWriter> writer;  // f1.ktf, from the first accepted packet
  std::optional<std::filesystem::path> documents;
  std::optional<F1Setup> last_setup;
  std::optional<LoopClock::time_point> last_check;
  std::optional<LoopClock::time_point> last_bind;
  std::optional<LoopClock::time_point> last_data;
  std::uint64_t recheck_seen = 0;
  std::optional<UdpSocket> socket;
  std::shared_ptr<UdpWake> stop_wake;  // none: the socket's own time-out
  std::uint32_t hiccups = 0;           // tolerated receive errors in a row
  std::uint16_t port = 0;
  std::uint16_t preferred_port = 0;
};

enum class ReplayGame { lmu, f1, iracing };

struct ReplaySource {
  std::optional<KtfReader> reader;  // closed at the end of the recording
  ReplayGame game = ReplayGame::lmu;
  std::optional<f1::F1State> f1;
  std::optional<iracing::IracingState> iracing;
  LoopClock::time_point started;
  double started_unix = 0;  // the wall clock at `started`, Unix seconds
  double speed = 1.0;
  std::optional<double> until;
  bool finished = false;             // the recording ended; passes only wait for the stop
  double last_t_s = 0;               // recording time of the last image read
  std::optional<ReplayPress> press;  // the press in progress
  LoopClock::time_point press_started;
};

struct LoopState {
  EngineerState engine;
  std::optional<LoopClock::time_point> last_tick;      // the last engineer step, any source
  std::optional<LoopClock::time_point> reports_taken;  // the pages' reports, without a step
  std::optional<KtfWriter> shm_writer;
  std::optional<LmuAttachment> lmu;
  LoopClock::time_point lmu_last_attempt;
  std::vector<std::byte> image;
  std::vector<std::byte> last_recorded;
  std::vector<std::byte> scrubbed;
  std::uint64_t last_recorded_us = 0;
  bool seen_image = false;
  bool recording_on = false;
  std::optional<LoopClock::time_point> in_session_checked;
  LoopClock::time_point flush_clock;
  LoopClock::time_point rate_clock;
  std::uint64_t frames = 0;
  std::uint64_t frames_at_rate = 0;
  IracingSource iracing;
  F1Source f1;
  std::optional<ReplaySource> replay;
  std::vector<ReplayPress> presses;
};

// Whole seconds elapsed from `then` to `now`, the loop's way of pacing its
// periodic work (1.0 s counts as 1, 0.99 s as 0).
inline std::int64_t whole_seconds(LoopClock::time_point then, LoopClock::time_point now) {
  return std::chrono::duration_cast<std::chrono::seconds>(now - then).count();
}

// The engineer steps at most once per 100 ms whichever source feeds it:
// true (and the gate moved to `now`) when this snapshot may step.
inline bool tick_gate_open(std::optional<LoopClock::time_point>& last_tick,
                           LoopClock::time_point now) {
  if (last_tick && now - *last_tick < std::chrono::milliseconds(100)) return false;
  last_tick = now;
  return true;
}

}  // namespace wendivalo::collector

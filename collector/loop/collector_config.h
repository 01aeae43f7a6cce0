// What one collector run is started with. The application shell builds it
// from the settings and moves it into the collector thread; a setting reaches
// the running collector only through a restart.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/json.h"
#include "collector/ptt/ptt_worker_config.h"
#include "collector/server/backend_client.h"
#include "collector/sources/lmu_shared_memory.h"
#include "collector/sources/udp_socket.h"
#include "collector/status/live_status.h"
#include "iracing/shared_memory.h"

namespace wendivalo::collector {

struct SharedRadioLevels;

// A recording fed through the collector instead of a live game.
struct ReplayConfig {
  std::filesystem::path path;
  double speed = 1.0;
};

struct CollectorConfig {
  // The account the engineer talks to the server with; signed out (no
  // token) means no server client at all.
  Backend backend;
  // The engineer switch's first value.
  bool engineer_on = true;
  // The application's own switch and radio levels, shared with the running
  // collector so that a change needs no restart; none: the run's own.
  std::shared_ptr<std::atomic<bool>> engineer_switch;
  std::shared_ptr<SharedRadioLevels> radio_levels;
  // The feed's last radio line number, kept by the application across
  // collector runs so that a restart never numbers a line again; none: the
  // run counts from 0.
  std::shared_ptr<std::atomic<std::uint64_t>> radio_seq;
  std::optional<std::filesystem::path> recordings_root;  // session folders go under it
  std::optional<std::filesystem::path> sessions_root;
  std::optional<ReplayConfig> replay;
  // Push-to-talk, present only when a button is chosen and push-to-talk is on.
  std::optional<PttWorkerConfig> ptt;
  std::optional<std::filesystem::path> documents_dir;
  std::uint16_t f1_port = 0;
  bool lmu_sync = false;
  bool lmu_extra_api = false;
  bool iracing_side_calls = false;
  // Where the games are reached. Only tests change these, to talk to their
  // own shared-memory objects and loopback server.
  LmuShmNames lmu_names;
  std::string iracing_mapping = std::string(iracing::kIracingMappingName);
  std::string iracing_event = std::string(iracing::kIracingEventName);
  std::string lmu_api_url = "http://127.0.0.1:6397";
  // The /proc-like folder the games are looked for in; none: the system's.
  std::optional<std::filesystem::path> proc_root;
  // Raised by whoever raises the stop flag: the F1 25 source then waits on
  // its socket up to a second while no game sends, instead of a tenth.
  std::shared_ptr<UdpWake> stop_wake;
};

}  // namespace wendivalo::collector

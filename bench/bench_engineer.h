// The engineer a benchmark race runs through: a session folder of its own
// with a live status, its sessions saved under `scratch` by a saver started
// as the collection loop starts it, English, and the server client given
// (none by default).
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "collector/engineer/engineer.h"
#include "collector/loop/collector_tick.h"
#include "collector/session/session_folder.h"

namespace wendivalo::bench {

inline collector::EngineerState bench_engineer(
    const std::filesystem::path& scratch,
    std::optional<collector::BackendClient> client = std::nullopt) {
  auto folder = std::make_shared<collector::SessionFolder>();
  folder->status = std::make_shared<collector::SharedLiveStatus>();
  folder->start = std::chrono::steady_clock::now();
  collector::EngineerState engineer = collector::engineer_state_new(std::move(client), "bench", "en");
  engineer.folder = std::move(folder);
  engineer.sessions_root = scratch / "sessions";
  collector::session_saves_start(engineer);
  return engineer;
}

}  // namespace wendivalo::bench

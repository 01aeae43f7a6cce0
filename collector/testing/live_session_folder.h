// A session folder as the collector has it while a race runs: a live status,
// a start time and a timeline in `dir`.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>

#include "collector/session/session_folder.h"
#include "collector/status/timeline_writer.h"

namespace wendivalo::collector::testing {

inline std::shared_ptr<SessionFolder> live_session_folder(const std::filesystem::path& dir) {
  auto folder = std::make_shared<SessionFolder>();
  folder->status = std::make_shared<SharedLiveStatus>();
  folder->start = std::chrono::steady_clock::now();
  if (auto timeline = TimelineWriter::create(dir / "timeline.jsonl")) {
    folder->timeline = std::move(*timeline);
  }
  return folder;
}

}  // namespace wendivalo::collector::testing

// The summary of recording folders for the recordings list: when each run
// started, which collector wrote it, how long it ran, its size and whether it
// holds Le Mans Ultimate data. A missing or unreadable meta.json or
// timeline.jsonl only leaves its fields absent.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace wendivalo::collector {

struct RecordingMeta {
  std::string path;
  std::optional<std::uint64_t> started_unix;      // meta.json, a non-negative integer
  std::optional<std::string> collector_version;  // meta.json, a text
  std::optional<std::uint64_t> duration_ms;      // `t_ms` of the timeline's last line
  std::uint64_t bytes = 0;                       // every file under the folder
  bool has_game_data = false;                    // shm.ktf larger than 4095 bytes
};

// One entry per folder, in the given order.
std::vector<RecordingMeta> recordings_summarise(std::span<const std::filesystem::path> folders);

// The total size of the regular files under `folder`; unreadable entries count 0.
std::uint64_t folder_total_bytes(const std::filesystem::path& folder);

}  // namespace wendivalo::collector

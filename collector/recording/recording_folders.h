// The recording folders the collector leaves, one per run (timeline.jsonl,
// api.jsonl.lz4, meta.json and the game's frame recording), read back: which
// game a folder holds, the folders under a root newest first, their logs and
// metadata, and their size. Nothing here fails: what cannot be read is
// empty, absent or false.
//
//   for (const RecordingListEntry& r : recordings_list_sorted(root)) ...
//   auto timeline = session_folder_read_timeline(folder);
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "collector/recording/log_lines.h"
#include "collector/records/small_files.h"

namespace wendivalo::collector {

// One item of the recordings list.
struct RecordingListEntry {
  std::string path;
  std::optional<std::uint64_t> started_unix;     // meta.json, a non-negative integer
  double duration_s = 0;                         // `t_s` of the timeline's last record
  std::uint64_t bytes = 0;                       // folder_total_bytes
  std::optional<std::string> collector_version;  // meta.json, a text
  bool has_game_data = false;                    // shm.ktf of 4096 bytes or more
};

// A shm.ktf of 4096 bytes or more is Le Mans Ultimate whatever else lies
// there; a smaller one (an empty or aborted recording) gives way to f1.ktf,
// then to iracing.ktf.
bool recording_is_f1(const std::filesystem::path& folder);
bool recording_is_iracing(const std::filesystem::path& folder);

// The folder's item; a missing or unreadable file leaves its fields empty.
RecordingListEntry recording_meta_read(const std::filesystem::path& folder);

// Every recording folder (one holding a file meta.json, not looked into
// further) at most three levels below `root`, the root itself included,
// without following symbolic links; sorted by start, the latest first and
// those without one last, equal starts in the order found. Each folder's
// entries are walked in name order, so the order found does not depend on the
// file system.
std::vector<RecordingListEntry> recordings_list_sorted(const std::filesystem::path& root);

std::vector<TimelineRecord> session_folder_read_timeline(const std::filesystem::path& folder);
// api.jsonl.lz4 through the LZ4 frame decoder; damaged data ends the list.
std::vector<ApiRecord> session_folder_read_api_log(const std::filesystem::path& folder);
// meta.json as an object; empty when missing, unreadable or no object.
MetaJson session_folder_read_meta(const std::filesystem::path& folder);

// The sizes of every regular file under `folder`, subfolders included;
// symbolic links are neither followed nor counted, and what cannot be read
// counts 0.
std::uint64_t folder_total_bytes(const std::filesystem::path& folder);

}  // namespace wendivalo::collector

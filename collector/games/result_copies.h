// Copies of Le Mans Ultimate's own files into the session folder: the files
// of the plug-in's shared-memory interface folder (the headers that describe
// the recorded image) each time the game starts, and the result files the
// game writes during the run. Symbolic links and folders are never copied.
//
//   lmu_header_copy(exe, lmu_install_root(exe), folder);  // "SharedMemoryInterface/"
//   results_copy(results_dir, folder, copied);             // "results/", new or grown files
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "base/result.h"
#include "collector/session/session_folder.h"

namespace wendivalo::collector {

// The game's results folder: `install_root`/UserData/Log/Results.
std::filesystem::path lmu_results_dir(std::filesystem::path install_root);

// Sets `header_found` and copies `install_root`/Support/SharedMemoryInterface
// into the session folder, writing "header_copied" or "header_not_found".
// Without a session folder only `header_found` and "header_not_found" are written.
base::Result<void> lmu_header_copy(const std::filesystem::path& exe,
                                   const std::optional<std::filesystem::path>& install_root,
                                   SessionFolder& folder);

// Result file path (as text) to the size it had when it was last copied.
using CopiedResults = std::map<std::string, std::uint64_t>;

// Copies each result file last written since the run started that is new or
// changed size since its last copy, writing "result_file_copied" for each.
// A results folder that cannot be listed, and entries that cannot be read,
// are passed over.
base::Result<void> results_copy(const std::optional<std::filesystem::path>& results_dir,
                                SessionFolder& folder, CopiedResults& copied_results);

}  // namespace wendivalo::collector

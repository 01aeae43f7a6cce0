// The recording import thread's body: rebuilds saved sessions from a
// recording folder the driver picked, logs how it went and how long it took,
// and leaves the result in the import progress, unless the page dismissed
// the import meanwhile.
//
//   recording_import_thread(path, sessions_root, importer, shared.lock, shared.progress);
//   // "[import] /x/rec: Ok(2) in 1.25s"
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/records/page_records.h"
#include "base/result.h"

namespace wendivalo::app {

// Rebuilds the sessions of `recording` into `sessions_root`, calling
// `progress` with the fraction done; the names of the sessions made.
using RecordingImporter = std::function<base::Result<std::vector<std::string>>(
    const std::string& recording, const std::filesystem::path& sessions_root,
    const std::function<void(double)>& progress)>;

using SteadyNow = std::function<std::chrono::steady_clock::time_point()>;

// The program's importer: a Le Mans Ultimate recording folder played through
// recorded_session_open, the ids of the sessions it saved.
RecordingImporter recorded_session_importer();

// A time taken with its unit: seconds ("s") from one second up, else the
// largest of "ms", "µs" and "ns" that is at least 1, the rest as a decimal
// fraction without trailing zeros: 1.25s, 850ms, 1.5µs, 0ns.
std::string elapsed_text(std::chrono::nanoseconds taken);

// Runs the importer on the calling thread and logs
// "[import] {recording}: Ok({n}) in {time}" or "... Err({error}) in {time}".
// A progress still present then is done at 1.0 with the count or the error;
// an absent one (dismissed) stays absent. Each update takes `lock` once.
void recording_import_thread(const std::string& recording,
                             const std::filesystem::path& sessions_root,
                             const RecordingImporter& importer, std::mutex& lock,
                             std::optional<ImportProgress>& progress, const SteadyNow& now = {});

}  // namespace wendivalo::app

// Rebuilds the saved sessions of a Le Mans Ultimate recording folder after the
// fact: shm.ktf played through the snapshot builder, the race-event detector
// and the session tracker the collector runs live, at most one snapshot per
// 0.1 s of recording, and every game session that closes saved into the
// sessions folder. A session already saved (the same game session) is
// replaced, not copied, so importing twice leaves the same folders.
//
//   auto ids = recorded_session_open(folder, sessions_root, [&](double f) { shown = f; });
//
// Errors: "no meta.json: …", the JSON reader's, "meta.json has no start time",
// "no shm.ktf: …", the frame reader's and the save's; sessions saved before an
// error stay saved.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/result.h"

namespace wendivalo::collector {

// The share of shm.ktf read so far, 0 to 1, at most once per 1 %.
using RebuildProgress = std::function<void(double fraction)>;

// The ids the sessions were saved under, in saving order.
base::Result<std::vector<std::string>> recorded_session_open(
    const std::filesystem::path& folder, const std::filesystem::path& sessions_root,
    const RebuildProgress& progress);

}  // namespace wendivalo::collector

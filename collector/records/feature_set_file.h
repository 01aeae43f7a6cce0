// The feature-switch set the server hands out: read from its reply and kept in
// engineer-version.json in the app's configuration folder, so the last set
// received is in force from the next start on.
//
//   auto set = feature_set_from_reply(reply);            // the whole set or an error
//   if (set) {
//     auto saved = feature_set_save(config / "engineer-version.json", *set);
//     if (!saved) log_line("[features] not saved: " + saved.error());
//   }
//
// The file is read with engine::feature_set_from_json; both readers take the
// same form (engine/features/feature_json.h).
#pragma once

#include <filesystem>

#include "base/result.h"
#include "collector/records/reply_stream.h"
#include "engine/features/feature.h"

namespace wendivalo::collector {

// One set from the reply body; only white space may follow it.
base::Result<engine::Set> feature_set_from_reply(ReplyStream& reply);

// Creates the folder when it is missing ("creating {folder}: …"), then
// replaces the file with the written form through a temporary file beside it.
base::Result<void> feature_set_save(const std::filesystem::path& path, const engine::Set& set);

}  // namespace wendivalo::collector

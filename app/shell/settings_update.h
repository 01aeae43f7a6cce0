// The one save path of the settings: a change applied under the settings
// lock, the copy and its generation taken there, the lock let go, then the
// copy written through the settings file's writer (a temporary file, mode
// 0600, renamed; a copy older than the one last written is skipped). The
// save lock is taken after the settings lock is released, never inside it.
//
//   auto saved = settings_update(engine, [](Settings& s) { s.lmu_sync = true; });
//   if (!saved) reply.reject(saved.error());   // the change stays in memory
#pragma once

#include <functional>
#include <string>

#include "app/settings/settings.h"
#include "app/settings/settings_file.h"
#include "base/result.h"

namespace wendivalo::app {

struct Engine;

base::Result<void> settings_update(SharedSettings& shared, SettingsFile& file,
                                   const std::function<void(Settings&)>& change);
base::Result<void> settings_update(Engine& engine, const std::function<void(Settings&)>& change);

// `last_version` := `version`, saved.
base::Result<void> settings_store_version(SharedSettings& shared, SettingsFile& file,
                                          const std::string& version);
// The start's stamp: the running version.
base::Result<void> settings_store_version(Engine& engine);

}  // namespace wendivalo::app

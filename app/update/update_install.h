// One run of the download and install of the stored update, with the offer
// showing its progress. Single flight: a run that starts while another is
// downloading or installing fails at once and leaves the offer alone.
//
//   auto r = update_install(updates, [&] { return session_live(); }, deps, update_log_default());
#pragma once

#include <functional>
#include <string>

#include "app/shell/engine.h"
#include "app/update/update_download.h"
#include "app/update/update_offer.h"
#include "base/result.h"
#include "platform/installer.h"

namespace wendivalo::app {

inline constexpr const char* kNoUpdate = "no update";
inline constexpr const char* kUpdateAlreadyRunning = "an update is already running";

using SessionTest = std::function<bool()>;

struct UpdateInstallDeps {
  // The package's bytes, verified; update_download by default.
  std::function<base::Result<std::string>(const PendingUpdate&, const UpdateChunk&)> download;
  platform::Installer installer;
};

base::Result<void> update_install(Updates& updates, const SessionTest& session_live,
                                  const UpdateInstallDeps& deps, const UpdateLog& log);

}  // namespace wendivalo::app

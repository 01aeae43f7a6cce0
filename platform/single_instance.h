// One running program per user: the first start holds an exclusive lock on
// instance.lock and listens on the socket instance.sock beside it; a later
// start that cannot take the lock writes "show\n" to the socket and ends, and
// the first brings its main window back.
//
//   auto claim = instance_claim(folder);
//   if (claim && !*claim) return 0;                          // told the first to show
//   if (claim) instance_listen(**claim, [&] { host.present("main"); });
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "base/result.h"

namespace wendivalo::platform {

// $XDG_RUNTIME_DIR/com.wendivalo.app, else `config_folder`; none without
// either.
std::optional<std::filesystem::path> instance_folder(
    const std::optional<std::filesystem::path>& config_folder);

// Held by the first instance for the life of the process.
struct InstanceHold {
  int lock_fd = -1;
  int listen_fd = -1;
};

// Makes the folder (mode 0700) and takes the lock: the hold when this is the
// first instance (a socket file left by one that was killed is made again),
// none when another instance holds it and was told to show itself; the error
// when neither works.
base::Result<std::optional<std::shared_ptr<InstanceHold>>> instance_claim(
    const std::filesystem::path& folder);

// Answers every later start on a thread of its own: each "show" line calls
// `on_show` there.
void instance_listen(std::shared_ptr<InstanceHold> hold, std::function<void()> on_show);

}  // namespace wendivalo::platform

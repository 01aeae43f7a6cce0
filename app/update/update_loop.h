// The update checker: a pass every 5 s; a check at the first pass without a
// live session, then 600 s after the previous check began (300 s after a
// failed one) and at once after a session ends; no check and no notice
// while a session is live; a "waiting" offer installed at the first pass
// without one.
//
//   UpdateLoopState state{.next_check = now()};
//   update_check_pass(state, updates, deps);   // one pass; the loop sleeps 5 s between
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/shell/engine.h"
#include "app/update/pending_update.h"
#include "app/update/update_offer.h"
#include "base/result.h"

namespace wendivalo::app {

inline constexpr std::chrono::seconds kUpdatePassEvery{5};
inline constexpr std::chrono::seconds kUpdateCheckEvery{600};
inline constexpr std::chrono::seconds kUpdateCheckAfterFailure{300};

struct UpdateLoopState {
  std::chrono::steady_clock::time_point next_check;
  bool saw_session = false;
};

struct UpdateLoopDeps {
  std::function<std::chrono::steady_clock::time_point()> now;
  std::function<bool()> session_live;
  std::function<base::Result<void>()> check;
  std::function<void()> notify;
  // Runs the install to its end; its result is the install's own business.
  std::function<void()> install;
  UpdateLog log;
};

void update_check_pass(UpdateLoopState& state, Updates& updates, const UpdateLoopDeps& deps);

// The checker thread's body: passes for the life of the process.
[[noreturn]] void update_check_loop(Updates& updates, const UpdateLoopDeps& deps);

// WENDIVALO_UPDATE_URL: set and valid UTF-8 (an empty value too) gives the
// override; read once.
std::optional<std::string> update_override_read();

// The build's endpoint and key (the CMake settings WENDIVALO_UPDATE_ENDPOINT
// and WENDIVALO_UPDATE_PUBKEY). A build that names no key takes the one its
// package carries (update_package_key_read of the running executable), and
// SSL_CERT_FILE, when it names a readable file, replaces the system's trust
// store.
UpdaterConfig update_config_of_build();

// The file a signed package carries beside its program,
// R/versions/<v>/share/wendivalo/update-key.pub, the minisign public-key
// file of the key that signed it; its Base64, the form of the build's
// setting. None for a copy that was not installed from a package or a
// package without the file.
std::optional<std::string> update_package_key_read(const std::filesystem::path& exe);

inline constexpr const char* kPackageKeyFile = "share/wendivalo/update-key.pub";

// Starts the checker thread for the set-up application: the Engine's live
// status as the session test, collector_stop as the before-exit action, the
// Linux installer and libnotify. `config` may add a test trust root.
void update_checker_start(Engine& engine, Updates& updates, UpdaterConfig config);

}  // namespace wendivalo::app

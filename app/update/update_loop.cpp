/*
 * Runs the background thread that looks for updates, shows the notice and starts the install of an
 * offer that is "waiting". update_checker_start binds the Engine, the installer and the notifier
 * into an UpdateLoopDeps, then detaches a thread that repeats update_check_pass with a sleep
 * between passes. A pass reaches the outside through those functions and through the shared
 * Updates, which holds the offer that the later steps of the pass read. UpdateLoopState belongs to
 * the one thread and has no lock.
 */
#include "app/update/update_loop.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <utility>

#include "app/shell/collector_control.h"
#include "app/update/minisign.h"
#include "app/update/update_check.h"
#include "app/update/update_install.h"
#include "app/update/update_notify.h"
#include "app/update_config.h"
#include "app/version.h"
#include "base/utf.h"
#include "collector/loop/collector_tick.h"
#include "collector/status/live_status.h"
#include "platform/installer.h"
#include "platform/ui_languages.h"

namespace wendivalo::app {
namespace {

std::optional<std::string> file_text(const std::filesystem::path& path) {
  // An empty file gives an empty text, not none, so a caller that needs content tests for both.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

void update_check_pass(UpdateLoopState& state, Updates& updates, const UpdateLoopDeps& deps) {
  if (deps.session_live()) {
    state.saw_session = true;
  } else {
    // The first pass after a session makes the check due now, whatever time was set before; the
    // flag is cleared only at the end of this branch.
    if (state.saw_session) state.next_check = deps.now();
    if (deps.now() >= state.next_check) {
      // The next check counts from the start of this one: begun at 100 s and taking 40 s, a good
      // check sets 700 s, a failed one 400 s.
      const auto started = deps.now();
      const base::Result<void> checked = deps.check();
      if (!checked) {
        if (deps.log) deps.log("[update] check failed: " + checked.error());
        state.next_check = started + kUpdateCheckAfterFailure;
      } else {
        state.next_check = started + kUpdateCheckEvery;
      }
    }
    deps.notify();
    state.saw_session = false;
  }
  const std::optional<UpdateOffer> offer = update_offer_copy(updates);
  // The session is tested again because a check can take long enough for one to begin meanwhile.
  if (offer && offer->state == "waiting" && !deps.session_live()) deps.install();
}

void update_check_loop(Updates& updates, const UpdateLoopDeps& deps) {
  UpdateLoopState state{deps.now(), false};
  for (;;) {
    update_check_pass(state, updates, deps);
    std::this_thread::sleep_for(kUpdatePassEvery);
  }
}

std::optional<std::string> update_override_read() {
  const char* value = std::getenv("WENDIVALO_UPDATE_URL");
  if (value == nullptr) return std::nullopt;
  std::string text(value);
  if (!base::utf8_valid(text)) return std::nullopt;
  return text;
}

std::optional<std::string> update_package_key_read(const std::filesystem::path& exe) {
  if (!platform::installer_root_of(exe)) return std::nullopt;
  // Two steps up from the program: R/versions/1.2.0/bin/app leads to R/versions/1.2.0, under which
  // the key file is looked for.
  std::optional<std::string> file = file_text(exe.parent_path().parent_path() / kPackageKeyFile);
  if (!file || file->empty()) return std::nullopt;
  return base64_encode(*file);
}

UpdaterConfig update_config_of_build() {
  UpdaterConfig config;
  config.endpoint = kUpdateEndpoint;
  config.public_key = kUpdatePublicKey;
  // The build's own key wins; when the link cannot be read or no key file is found, the key stays
  // empty.
  if (config.public_key.empty()) {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
      if (std::optional<std::string> key = update_package_key_read(exe)) config.public_key = *key;
    }
  }
  if (const char* store = std::getenv("SSL_CERT_FILE"); store != nullptr && *store != '\0') {
    config.trust_store_pem = file_text(store);
  }
  return config;
}

// The thread is detached and keeps `engine` and `updates` by address, so both must live as long as
// the process.
void update_checker_start(Engine& engine, Updates& updates, UpdaterConfig config) {
  const std::optional<std::string> override_url = update_override_read();
  auto shared_config = std::make_shared<const UpdaterConfig>(std::move(config));
  Engine* e = &engine;
  auto live = engine.live;
  auto session_live = [live] {
    return live->with(
        [](const collector::LiveStatus& s) { return collector::collector_in_session(s); });
  };
  auto installer = std::make_shared<platform::Installer>(platform::installer_linux({}));
  UpdateCheckInputs inputs;
  inputs.config = shared_config;
  inputs.override_url = override_url;
  inputs.running_version = kAppVersion;
  inputs.bundle_type = installer->bundle_type();
  inputs.before_exit = [e] { collector_stop(*e); };
  inputs.after_failed_exit = [e] { collector_start(*e); };

  UpdateLoopDeps deps;
  deps.now = [] { return std::chrono::steady_clock::now(); };
  deps.session_live = session_live;
  // Set before the closures below, which copy it when they are made; set later, they would hold an
  // empty log.
  deps.log = update_log_default();
  // `inputs` is copied in, since this function returns while the thread still uses it.
  deps.check = [&updates, inputs, log = deps.log] {
    return update_check_offer(updates, inputs, log);
  };
  UpdateNotifyDeps notify;
  notify.ui_language = [e] { return settings_copy(*e).ui_language; };
  notify.preferred = [] { return platform::ui_language_preferred(); };
  notify.notifier = platform::notifier_desktop();
  deps.notify = [&updates, notify, log = deps.log] { update_notify(updates, notify, log); };
  deps.install = [&updates, session_live, installer, log = deps.log] {
    UpdateInstallDeps install;
    install.installer = *installer;
    (void)update_install(updates, session_live, install, log);
  };
  std::thread([&updates, deps] { update_check_loop(updates, deps); }).detach();
}

}  // namespace wendivalo::app

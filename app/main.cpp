// The program for now: checks the switch table and WENDIVALO_FEATURES (a
// broken one stops it with its message), reads its settings from the
// configuration folder (the defaults when settings.json is missing or does
// not read), stamps them with its version, starts the collector with the
// configuration built from them and the environment and runs it until SIGINT
// or SIGTERM, or until the collector thread ends by itself. Exit status 1 when
// the collector ended on an error.
#include <fmt/core.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>

#include "app/app_config.h"
#include "app/settings/settings.h"
#include "app/settings/settings_file.h"
#include "collector/app_log.h"
#include "collector/app_version.h"
#include "collector/collector_run.h"
#include "collector/live_status.h"
#include "collector/server/feature_fetch.h"
#include "engine/features/feature_json.h"
#include "engine/features/feature_registry.h"
#include "platform/secret_store.h"

namespace {

namespace collector = wendivalo::collector;

std::string describe(const collector::CollectorConfig& config) {
  const std::string recordings = config.recordings_root
                                     ? config.recordings_root->string()
                                     : std::string("nowhere (no Documents folder)");
  if (config.replay) {
    return fmt::format("[app] replaying {} at {}x, session folders in {}",
                       config.replay->path.string(), config.replay->speed, recordings);
  }
  return fmt::format("[app] collecting: F1 25 on port {}, session folders in {}", config.f1_port,
                     recordings);
}

// The last feature-switch set the server handed out, in force from the start;
// a missing or unreadable file is passed over without a word.
void saved_feature_set_load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  std::ostringstream text;
  text << in.rdbuf();
  auto set = wendivalo::engine::feature_set_from_json(text.str());
  if (set) wendivalo::engine::feature_overrides_install(std::move(*set));
}

}  // namespace

int main() {
  namespace app = wendivalo::app;
  // Before anything else, so a malformed switch stops the program at once.
  (void)wendivalo::engine::feature_states();

  // Every thread inherits this mask, so the signals reach only the sigwait below.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  // Sent by the collector thread as it ends, so the wait below needs no time-out.
  sigaddset(&stop_signals, SIGUSR1);
  if (const int e = pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr); e != 0) {
    fmt::print(stderr, "[app] blocking signals: error {}\n", e);
    return 1;
  }

  collector::log_line("[app] starting");
  const app::AppEnv env = app::app_env_read();
  if (!app::production_server_allowed(env)) {
    collector::log_line(
        "[app] test run: our production server is signed out (a dev_server, or "
        "WENDIVALO_ALLOW_PROD=1)");
  }
  collector::app_version_register(app::kAppVersion);
  const std::optional<std::filesystem::path> folder = app::app_config_folder(env);
  app::SharedSettings settings;
  if (!folder) {
    // Nowhere to keep them: the defaults, for this run only.
    collector::log_line(
        "[app] no configuration folder (neither XDG_CONFIG_HOME nor HOME is set): the default "
        "settings, not kept");
  } else {
    wendivalo::platform::secret_store_narrow(*folder, *folder / "token.key");
    collector::features_save_path_set(*folder / "engineer-version.json");
    saved_feature_set_load(*folder / "engineer-version.json");
    app::SettingsFile settings_file(
        *folder / "settings.json",
        wendivalo::platform::secret_store_key_file(*folder / "token.key"));
    if (std::optional<app::Settings> read = app::settings_file_read(settings_file)) {
      settings.settings = app::backend_pin_default_server(std::move(*read));
    }
    if (settings.settings.last_version != app::kAppVersion) {
      if (auto saved = app::settings_store_version(settings, settings_file, app::kAppVersion);
          !saved) {
        collector::log_line("[app] settings not saved: " + saved.error());
      }
    }
  }
  const app::Settings started_with = [&] {
    std::lock_guard<std::mutex> lock(settings.lock);
    return settings.settings;
  }();

  const collector::CollectorConfig config = app::app_collector_config(env, started_with);
  collector::log_line(describe(config));
  auto status = std::make_shared<collector::SharedLiveStatus>();
  std::optional<collector::CollectorHandle> running;
  running.emplace(config, status, [] { ::kill(::getpid(), SIGUSR1); });

  // The collector also ends by itself, on a failure or a replay's end; its
  // SIGUSR1 stays pending until this wait takes it, so none is missed.
  while (!running->finished()) {
    const int signal = sigwaitinfo(&stop_signals, nullptr);
    if (signal == SIGINT || signal == SIGTERM) {
      collector::log_line(
          fmt::format("[app] {} received: stopping", signal == SIGINT ? "SIGINT" : "SIGTERM"));
      break;
    }
  }
  running.reset();  // raises the stop flag and joins the collector thread

  const std::optional<std::string> error =
      status->with([](const collector::LiveStatus& s) { return s.error; });
  if (error) {
    collector::log_line("[app] the collector stopped on an error: " + *error);
    return 1;
  }
  collector::log_line("[app] stopped");
  return 0;
}

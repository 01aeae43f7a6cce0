// The program's start from its settings: the configuration folder, the
// Documents folder, and the collector's configuration built from the
// settings, the folders under the user's Documents folder and the replay
// named by WENDIVALO_REPLAY (the server connection is app/shell/'s).
//
//   AppEnv env = app_env_read();
//   CollectorConfig config = app_collector_config(env, settings);
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/settings/settings.h"
#include "app/version.h"  // generated from the CMake project version
#include "collector/loop/collector_config.h"
#include "collector/server/backend_client.h"

namespace wendivalo::app {

inline constexpr const char* kAppIdentifier = "com.wendivalo.app";

// The environment texts the start depends on; absent when unset.
struct AppEnv {
  std::optional<std::string> xdg_documents_dir;
  std::optional<std::string> home;
  std::optional<std::string> replay;      // WENDIVALO_REPLAY
  std::optional<std::string> allow_prod;  // WENDIVALO_ALLOW_PROD
  std::optional<std::string> xdg_config_home;
};

AppEnv app_env_read();

// $XDG_DOCUMENTS_DIR, else $HOME/Documents; an empty variable counts as unset.
// Nothing without either.
std::optional<std::filesystem::path> app_documents_dir(const AppEnv& env);

// $XDG_CONFIG_HOME/com.wendivalo.app, else $HOME/.config/com.wendivalo.app;
// an empty variable counts as unset. Nothing without either. Not created here.
std::optional<std::filesystem::path> app_config_folder(const AppEnv& env);

// The collector's configuration from the settings: the account of
// `engine_backend`, the engineer switch's first value, F1's port, the Le Mans
// Ultimate options and iRacing's side calls, push-to-talk when it is enabled
// and a button is set (takes saved in <Documents>/Wendivalo/questions), the
// recordings in <Documents>/Wendivalo/recordings and saved sessions in
// <Documents>/Wendivalo/sessions (absent without a Documents folder).
collector::CollectorConfig app_collector_config(const AppEnv& env, const Settings& settings);

}  // namespace wendivalo::app

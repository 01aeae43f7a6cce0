// The collector's configuration as the program builds it at start: fixed
// defaults, the folders under the user's Documents folder and the replay named
// by WENDIVALO_REPLAY. The settings pages replace most of this later.
//
//   CollectorConfig config = app_collector_config(app_env_read());
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "collector/collector_config.h"

namespace wendivalo::app {

inline constexpr std::uint16_t kF1Port = 20777;

// The environment texts the configuration depends on; absent when unset.
struct AppEnv {
  std::optional<std::string> xdg_documents_dir;
  std::optional<std::string> home;
  std::optional<std::string> replay;  // WENDIVALO_REPLAY
};

AppEnv app_env_read();

// $XDG_DOCUMENTS_DIR, else $HOME/Documents; an empty variable counts as unset.
// Nothing without either.
std::optional<std::filesystem::path> app_documents_dir(const AppEnv& env);

// Recordings in <Documents>/Wendivalo/recordings, saved sessions in
// <Documents>/Wendivalo/sessions (both absent without a Documents folder),
// F1 on port 20777, Le Mans Ultimate's lock honoured.
collector::CollectorConfig app_collector_config(const AppEnv& env);

}  // namespace wendivalo::app

/*
 * Turns environment texts and saved settings into the folders and collector configuration that the
 * program starts with. The environment is read once into an AppEnv, and the functions after it
 * work from that record, not from the process environment. A folder that cannot be derived stays
 * absent, and the paths built on it stay absent too.
 */
#include "app/app_config.h"

#include <cstdlib>

#include "app/shell/server_connection.h"
#include "collector/ptt/ptt_worker_config.h"
#include "collector/sources/replay_env.h"

namespace wendivalo::app {
namespace {

std::optional<std::string> env_text(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable becomes nullopt, while one set to "" is kept as an empty string; `given`
  // later treats the two alike for folders.
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool given(const std::optional<std::string>& text) { return text && !text->empty(); }

}  // namespace

AppEnv app_env_read() {
  // The values are matched to AppEnv's members by position and share one type, so a changed order
  // would still compile and swap their meanings.
  return {env_text("XDG_DOCUMENTS_DIR"), env_text("HOME"), env_text("WENDIVALO_REPLAY"),
          env_text("WENDIVALO_ALLOW_PROD"), env_text("XDG_CONFIG_HOME")};
}

std::optional<std::filesystem::path> app_documents_dir(const AppEnv& env) {
  if (given(env.xdg_documents_dir)) return std::filesystem::path(*env.xdg_documents_dir);
  if (given(env.home)) return std::filesystem::path(*env.home) / "Documents";
  return std::nullopt;
}

std::optional<std::filesystem::path> app_config_folder(const AppEnv& env) {
  if (given(env.xdg_config_home))
    return std::filesystem::path(*env.xdg_config_home) / kAppIdentifier;
  if (given(env.home)) return std::filesystem::path(*env.home) / ".config" / kAppIdentifier;
  return std::nullopt;
}

collector::CollectorConfig app_collector_config(const AppEnv& env, const Settings& settings) {
  collector::CollectorConfig config;
  config.documents_dir = app_documents_dir(env);
  std::optional<std::filesystem::path> app_folder;
  if (config.documents_dir) {
    app_folder = *config.documents_dir / "Wendivalo";
    config.recordings_root = *app_folder / "recordings";
    config.sessions_root = *app_folder / "sessions";
  }
  // Tested for presence, not with `given`, so a WENDIVALO_REPLAY set to an empty text is still
  // parsed.
  if (env.replay) config.replay = collector::replay_config_parse(*env.replay);
  config.backend = engine_backend(settings, env);
  config.engineer_on = settings.engineer_on;
  std::optional<std::filesystem::path> questions_dir;
  if (app_folder) questions_dir = *app_folder / "questions";
  config.ptt = collector::ptt_worker_config(settings.ptt, questions_dir, {});
  config.f1_port = settings.f1_port;
  config.lmu_sync = settings.lmu_sync;
  config.lmu_extra_api = settings.lmu_extra_api;
  config.iracing_side_calls = settings.iracing_side_calls;
  return config;
}

}  // namespace wendivalo::app

#include "app/app_config.h"

#include <cstdlib>

#include "collector/sources/replay_env.h"

namespace wendivalo::app {
namespace {

std::optional<std::string> env_text(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

AppEnv app_env_read() {
  return {env_text("XDG_DOCUMENTS_DIR"), env_text("HOME"), env_text("WENDIVALO_REPLAY")};
}

std::optional<std::filesystem::path> app_documents_dir(const AppEnv& env) {
  if (env.xdg_documents_dir && !env.xdg_documents_dir->empty()) {
    return std::filesystem::path(*env.xdg_documents_dir);
  }
  if (env.home && !env.home->empty()) return std::filesystem::path(*env.home) / "Documents";
  return std::nullopt;
}

collector::CollectorConfig app_collector_config(const AppEnv& env) {
  collector::CollectorConfig config;
  config.documents_dir = app_documents_dir(env);
  if (config.documents_dir) {
    config.recordings_root = *config.documents_dir / "Wendivalo" / "recordings";
    config.sessions_root = *config.documents_dir / "Wendivalo" / "sessions";
  }
  if (env.replay) config.replay = collector::replay_config_parse(*env.replay);
  config.f1_port = kF1Port;
  config.lmu_sync = true;
  return config;
}

}  // namespace wendivalo::app

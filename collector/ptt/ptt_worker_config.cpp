#include "collector/ptt/ptt_worker_config.h"

#include <utility>

namespace wendivalo::collector {

std::optional<PttWorkerConfig> ptt_worker_config(
    const Ptt& settings, const std::optional<std::filesystem::path>& app_folder,
    PttPageHook page_hook) {
  if (!settings.enabled || !settings.button) return std::nullopt;
  PttWorkerConfig config;
  config.button = *settings.button;
  config.microphone = settings.microphone;
  if (app_folder) config.takes_folder = *app_folder / "questions";
  config.page_hook = std::move(page_hook);
  return config;
}

}  // namespace wendivalo::collector

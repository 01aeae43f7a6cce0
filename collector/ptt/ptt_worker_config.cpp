/*
 * Turns the saved push-to-talk settings into the worker's configuration, or into nothing when no
 * worker should run.
 */
#include "collector/ptt/ptt_worker_config.h"

#include <utility>

namespace wendivalo::collector {

std::optional<PttWorkerConfig> ptt_worker_config(
    const Ptt& settings, const std::optional<std::filesystem::path>& questions_dir,
    PttPageHook on_state) {
  if (!settings.enabled || !settings.button) return std::nullopt;
  // The devices are left at their defaults: ALSA audio and the real clocks.
  PttWorkerConfig config;
  config.button = *settings.button;
  config.microphone = settings.microphone;
  if (questions_dir) config.takes_folder = *questions_dir;
  config.page_hook = std::move(on_state);
  return config;
}

}  // namespace wendivalo::collector

// What the push-to-talk worker of a collector run is given: the button, the
// microphone, where takes are saved and how the pages are told; and the rule
// by which the shell gives it one at all.
//
//   config.ptt = ptt_worker_config(settings.ptt, app_folder / "questions", emit_ptt_event);
//   // none unless push-to-talk is enabled and a button is set
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "collector/ptt/ptt_button.h"
#include "collector/ptt/ptt_saved.h"
#include "collector/ptt/ptt_sources.h"
#include "collector/ptt/ptt_state.h"
#include "platform/audio_capture.h"

namespace wendivalo::collector {

// Where the worker's devices and clocks come from: the platform's, or a
// test's fakes and stepped clocks.
struct PttWorkerDevices {
  platform::AudioSystem audio = platform::audio_system_alsa();
  PttInputBackends inputs;
  std::function<std::chrono::steady_clock::time_point()> now = [] {
    return std::chrono::steady_clock::now();
  };
  std::function<std::chrono::system_clock::time_point()> wall = [] {
    return std::chrono::system_clock::now();
  };
};

struct PttWorkerConfig {
  PttButton button;
  std::optional<std::string> microphone;              // none: the default input device
  std::optional<std::filesystem::path> takes_folder;  // none: takes are not saved
  PttPageHook page_hook;                              // none: the pages are not told
  PttWorkerDevices devices;
};

// Only for settings with push-to-talk enabled and a button: that button, the
// settings' microphone, takes saved in `questions_dir` (none without it) and
// the hook the pages are told through.
std::optional<PttWorkerConfig> ptt_worker_config(
    const Ptt& settings, const std::optional<std::filesystem::path>& questions_dir,
    PttPageHook on_state);

}  // namespace wendivalo::collector

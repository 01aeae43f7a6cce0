// What the local action commands reach outside the Engine: the desktop's
// opener (open_folder), the audio host (microphones, mic_level), the recording
// importer (import_recording), the clock (resend_all's seven days), the input
// sources a push-to-talk pick listens to and the host's folder chooser
// (pick_folder). The program's
// own serve every call; a test or the fuzz run puts stand-ins in their place
// while no call runs, and puts the old ones back after.
//
//   LocalServices& services = local_services();
//   auto started = services.opener.open(path);
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include "app/shell/recording_import.h"
#include "collector/ptt/ptt_sources.h"
#include "platform/audio_capture.h"
#include "platform/folder_picker.h"
#include "platform/opener.h"

namespace wendivalo::app {

struct LocalServices {
  platform::Opener opener;
  platform::AudioSystem audio;
  RecordingImporter importer;
  std::function<std::chrono::system_clock::time_point()> now;
  collector::PttInputBackends ptt_inputs;
  platform::FolderPicker picker;
  // Raised once the event loop has ended: a call still waiting for the
  // chooser's answer then gives up instead of holding the exit.
  std::shared_ptr<std::atomic<bool>> loop_ended = std::make_shared<std::atomic<bool>>(false);
};

// xdg-open, ALSA, recorded_session_open, the system clock, SDL and XInput2,
// and no folder chooser (the headless host has none).
LocalServices local_services_of_the_system();

// The process's services, those of the system until replaced.
LocalServices& local_services();

}  // namespace wendivalo::app

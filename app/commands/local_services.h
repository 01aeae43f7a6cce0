// What the local action commands reach outside the Engine: the desktop's
// opener (open_folder), the audio host (microphones), the recording importer
// (import_recording) and the clock (resend_all's seven days). The program's
// own serve every call; a test or the fuzz run puts stand-ins in their place
// while no call runs, and puts the old ones back after.
//
//   LocalServices& services = local_services();
//   auto started = services.opener.open(path);
#pragma once

#include <chrono>
#include <functional>

#include "app/shell/recording_import.h"
#include "platform/audio_capture.h"
#include "platform/opener.h"

namespace wendivalo::app {

struct LocalServices {
  platform::Opener opener;
  platform::AudioSystem audio;
  RecordingImporter importer;
  std::function<std::chrono::system_clock::time_point()> now;
};

// xdg-open, ALSA, recorded_session_open and the system clock.
LocalServices local_services_of_the_system();

// The process's services, those of the system until replaced.
LocalServices& local_services();

}  // namespace wendivalo::app

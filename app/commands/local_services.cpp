/*
 * Builds the system's services on the first call and hands out a reference to that one set, so a
 * replacement assigned through it serves the calls that follow.
 */
#include "app/commands/local_services.h"

namespace wendivalo::app {

LocalServices local_services_of_the_system() {
  return LocalServices{platform::opener_xdg_open(), platform::audio_system_alsa(),
                       recorded_session_importer(),
                       [] { return std::chrono::system_clock::now(); }};
}

LocalServices& local_services() {
  static LocalServices services = local_services_of_the_system();
  return services;
}

}  // namespace wendivalo::app

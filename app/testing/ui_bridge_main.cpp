// wendivalo_ui_bridge: the dispatcher over loopback HTTP for tests and checks.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>
#include <vector>

#include "app/testing/ui_bridge.h"

int main(int argc, char** argv) {
  // A test runner that died takes its bridge with it; an orphan would keep
  // its port, its temp home and a core.
  const pid_t parent = getppid();
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) return 1;
  std::vector<std::string_view> args(argv + 1, argv + argc);
  auto options = wendivalo::app::bridge_options_parse(args);
  if (!options) {
    std::fprintf(stderr, "wendivalo_ui_bridge: %s\n", options.error().c_str());
    return 2;
  }
  return wendivalo::app::ui_bridge_run(*options);
}

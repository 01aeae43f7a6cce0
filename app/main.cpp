// The program: see app/shell/app_main.h.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/shell/app_main.h"
#include "app/version.h"
#include "platform/desktop_module.h"
#include "platform/installer.h"

int main(int argc, char** argv) {
  // For the packaging script, which names the package after it.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s\n", wendivalo::app::kAppVersion);
    return 0;
  }
  wendivalo::platform::desktop_environment_prepare();
  // Started by an update: the old version lets go of the single instance as
  // it ends, so wait for it (at most 10 s) before taking it.
  if (argc >= 3 && std::strcmp(argv[1], "--after-update") == 0) {
    const int pid = std::atoi(argv[2]);
    if (pid > 0) (void)wendivalo::platform::installer_wait_for_exit(pid, std::chrono::seconds(10));
  }
  return wendivalo::app::app_main();
}

// wendivalo_ui_bridge: the dispatcher over loopback HTTP for tests and checks.
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/testing/ui_bridge.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  auto options = wendivalo::app::bridge_options_parse(args);
  if (!options) {
    std::fprintf(stderr, "wendivalo_ui_bridge: %s\n", options.error().c_str());
    return 2;
  }
  return wendivalo::app::ui_bridge_run(*options);
}

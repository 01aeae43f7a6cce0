// Test-only program: saves changing settings to settings.json from two threads
// until it is killed, through the one save path the program uses. It prints
// "saved {n}" once the n-th change's save has returned. Argument: the
// configuration folder (settings.json and token.key go there).
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "app/settings/settings_file.h"
#include "app/settings/tests/settings_child_settings.h"
#include "app/shell/settings_update.h"
#include "platform/secret_store.h"

namespace {

using namespace wendivalo;

void save_forever(app::SharedSettings& shared, app::SettingsFile& file) {
  for (;;) {
    std::uint64_t n = 0;
    auto saved = app::settings_update(shared, file, [&](app::Settings& s) {
      // Under the settings lock: the change takes the generation it will get.
      n = shared.generation + 1;
      s = app::testing::child_settings(n);
    });
    if (!saved) {
      std::fprintf(stderr, "save failed: %s\n", saved.error().c_str());
      std::_Exit(3);
    }
    // One write per line, so the two threads' lines never mix.
    const std::string line = "saved " + std::to_string(n) + "\n";
    if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) std::_Exit(4);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::filesystem::path folder = argv[1];
  app::SettingsFile file{folder / "settings.json",
                         platform::secret_store_key_file(folder / "token.key")};
  app::SharedSettings shared;
  std::thread other([&] { save_forever(shared, file); });
  save_forever(shared, file);
  other.join();
}

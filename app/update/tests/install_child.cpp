// Test-only program: one real update run in a process of its own. It starts
// a collector on the replay WENDIVALO_REPLAY names, stores the update the
// arguments describe, and runs the download and the Linux install against an
// install root, as if it were the program at R/versions/0.13.8/bin/wendivalo.
// The before-exit action stops the collector and writes the last event of
// its timeline to R/timeline-last.txt. A run that returns prints its failure
// and ends with status 3: a successful install ends the process with 0.
//
// Arguments: R, package URL, CA certificate file, public key, signature, version.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/shell/collector_control.h"
#include "app/shell/engine.h"
#include "app/update/update_install.h"
#include "collector/loop/collector_tick.h"
#include "collector/status/live_status.h"

namespace {

using namespace wendivalo;
namespace fs = std::filesystem;

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: update_install_child R url ca key signature version\n");
    return 2;
  }
  const fs::path root = argv[1];
  app::Engine engine;
  engine.documents_dir = root / "home" / "Documents";
  engine.recordings_root = engine.documents_dir / "Wendivalo" / "recordings";
  engine.sessions_root = engine.documents_dir / "Wendivalo" / "sessions";
  app::collector_start(engine);

  auto config = std::make_shared<app::UpdaterConfig>();
  config->public_key = argv[4];
  config->extra_trust_pem = read_all(argv[3]);
  app::PendingUpdate update;
  update.running_version = "0.13.8";
  update.version = argv[6];
  update.url = argv[2];
  update.signature = argv[5];
  update.config = config;
  update.before_exit = [&engine, root] {
    app::collector_stop(engine);
    const collector::LiveStatus live = collector::live_status_snapshot(*engine.live);
    std::ofstream(root / "timeline-last.txt")
        << (live.recent_events.empty() ? std::string("none") : live.recent_events.back().event);
  };
  update.after_failed_exit = [&engine] { app::collector_start(engine); };

  app::Updates updates;
  updates.pending.update = update;
  updates.offer.offer = app::UpdateOffer{update.version, false, "ask", 0, std::nullopt};
  auto live = engine.live;
  app::UpdateInstallDeps deps;
  deps.installer = platform::installer_linux(
      {.exe = root / "versions" / "0.13.8" / "bin" / "wendivalo", .release_instance = {}});
  const base::Result<void> run = app::update_install(
      updates,
      [live] {
        return live->with(
            [](const collector::LiveStatus& s) { return collector::collector_in_session(s); });
      },
      deps, app::update_log_default());
  std::printf("%s\n", run ? "returned" : run.error().c_str());
  app::collector_stop(engine);
  return 3;
}

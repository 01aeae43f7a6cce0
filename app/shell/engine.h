// The application's managed state: `Engine`, which every command and
// background thread of the shell reaches, and `Updates`, the update state.
// The set-up step builds both once and they live as long as the process.
//
// Each part has a lock of its own and no code holds two of them, except
// collector control: the collector slot, then the settings, then the live
// status, one after the other inside the slot's lock. Threads that outlive a
// command hold the shared parts (`settings`, `live`, ...), never the Engine.
//
//   Engine& engine = *app.engine;
//   auto copy = [&] { std::lock_guard l(engine.settings->lock); return engine.settings->settings;
//   }(); bool running = engine.collector.running.load();   // never waits on a restart
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "app/records/page_records.h"
#include "app/settings/settings_file.h"
#include "app/update/pending_update.h"
#include "base/json.h"
#include "collector/engineer/engineer_state.h"
#include "collector/ptt/ptt_worker_config.h"
#include "collector/sources/udp_socket.h"
#include "collector/status/live_status.h"
#include "platform/webview/web_view_host.h"

namespace wendivalo::app {

// One started collector: its stop flag and its thread (joinable; it tells
// whether it ended through `finished`).
struct CollectorHandle {
  std::shared_ptr<std::atomic<bool>> stop;
  // Raised by collector_stop before the stop flag: the thread ended because
  // it was asked to, not by itself.
  std::shared_ptr<std::atomic<bool>> asked;
  std::shared_ptr<std::atomic<bool>> finished;
  // Raised with the stop flag, so the collector's waits end at once; none
  // when no pipe could be made.
  std::shared_ptr<collector::UdpWake> stop_wake;
  std::thread thread;
};

// The collector slot. `running` is kept beside it so that the status reply
// never waits on the slot's lock while a restart joins the collector.
struct CollectorSlot {
  std::mutex lock;
  std::optional<CollectorHandle> handle;
  std::shared_ptr<std::atomic<bool>> running = std::make_shared<std::atomic<bool>>(false);
};

// The last recording import, and the id the next one takes.
struct SharedImport {
  std::mutex lock;
  std::optional<ImportProgress> progress;
  std::uint64_t last_id = 0;
};

struct Engine {
  // The running application: its windows and the pushes to its pages.
  platform::WebViewHost* app = nullptr;
  std::filesystem::path settings_path;
  std::filesystem::path recordings_root;
  std::filesystem::path sessions_root;
  std::filesystem::path documents_dir;

  // The settings under the settings lock, and the file every save goes to.
  std::shared_ptr<SharedSettings> settings = std::make_shared<SharedSettings>();
  std::shared_ptr<SettingsFile> settings_file;
  std::shared_ptr<collector::SharedLiveStatus> live =
      std::make_shared<collector::SharedLiveStatus>();
  std::shared_ptr<SharedImport> import = std::make_shared<SharedImport>();
  // Written only by the overlay placement loop; read without a lock.
  std::shared_ptr<std::atomic<bool>> overlay_visible = std::make_shared<std::atomic<bool>>(false);
  // Set at the exit event: the placement loop ends at its next pass.
  std::shared_ptr<std::atomic<bool>> overlay_loop_stop = std::make_shared<std::atomic<bool>>(false);
  // Shared with the running collector, so a change takes effect at once.
  std::shared_ptr<std::atomic<bool>> engineer_on = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<collector::SharedRadioLevels> radio_levels =
      std::make_shared<collector::SharedRadioLevels>();
  // The feed's last radio line number across every collector of the process:
  // each collector_start hands it over, so numbers never repeat.
  std::shared_ptr<std::atomic<std::uint64_t>> radio_seq =
      std::make_shared<std::atomic<std::uint64_t>>(0);
  CollectorSlot collector;
  // Push-to-talk's input devices, microphones and clocks for every collector
  // started; none: the platform's. Only tests set them, to press a button.
  std::optional<collector::PttWorkerDevices> ptt_devices;
  // settings.json was read and its last_version was absent or not ours.
  bool updated = false;
  // Called on the collector thread when a collector ended without
  // collector_stop asking it to (an error, a replay's end); the headless
  // program ends on it. None: nothing happens.
  std::function<void()> on_collector_end;
};

// What the self-updater keeps; all three parts empty after set-up.
struct Updates {
  struct Pending {
    std::mutex lock;
    std::optional<PendingUpdate> update;  // as the update check handed it over
  };
  struct Offer {
    std::mutex lock;
    std::optional<UpdateOffer> offer;
  };
  struct Notified {
    std::mutex lock;
    std::optional<std::pair<std::string, bool>> last;  // version, mandatory
  };
  Pending pending;
  Offer offer;
  Notified notified;
  // Raised while a download and install runs: a second run fails at once.
  std::atomic<bool> run_in_flight{false};
};

// A copy of the settings, taken under the settings lock.
Settings settings_copy(const Engine& engine);

}  // namespace wendivalo::app

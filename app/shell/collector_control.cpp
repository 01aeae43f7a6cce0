#include "app/shell/collector_control.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "app/shell/engine.h"
#include "app/shell/server_connection.h"
#include "base/json_writer.h"
#include "collector/loop/collector_run.h"
#include "collector/ptt/ptt_worker_config.h"
#include "collector/sources/replay_env.h"

namespace wendivalo::app {

std::optional<collector::ReplayConfig> replay_from_env() {
  return collector::replay_config_from_env();
}

collector::CollectorConfig collector_config_for(const Engine& engine, const Settings& settings,
                                                const AppEnv& env) {
  collector::CollectorConfig config;
  config.backend = engine_backend(settings, env);
  // A replay keeps its folders: the program's own checks read the timeline
  // and the saved session it leaves.
  if (!engine.recordings_root.empty()) config.recordings_root = engine.recordings_root;
  if (!engine.sessions_root.empty()) config.sessions_root = engine.sessions_root;
  if (!engine.documents_dir.empty()) config.documents_dir = engine.documents_dir;
  if (env.replay) config.replay = collector::replay_config_parse(*env.replay);
  config.engineer_on = engine.engineer_on->load();
  config.engineer_switch = engine.engineer_on;
  config.radio_levels = engine.radio_levels;
  config.radio_seq = engine.radio_seq;
  // The takes go to "questions" beside the recordings folder.
  std::optional<std::filesystem::path> questions_dir;
  if (config.recordings_root && config.recordings_root->has_parent_path()) {
    questions_dir = config.recordings_root->parent_path() / "questions";
  }
  platform::WebViewHost* host = engine.app;
  collector::PttPageHook on_state;
  if (host != nullptr) {
    // Fire-and-forget: the push-to-talk worker never waits for the event
    // loop, which may be joining this very collector.
    on_state = [host](const collector::PttState& state) {
      base::json::Writer w;
      w.begin_object();
      w.key("event");
      w.text("ptt");
      w.key("payload");
      collector::ptt_state_write(w, state);
      w.end_object();
      if (host->push) host->push("main", w.str());
    };
  }
  config.ptt = collector::ptt_worker_config(settings.ptt, questions_dir, std::move(on_state));
  if (config.ptt && engine.ptt_devices) config.ptt->devices = *engine.ptt_devices;
  config.f1_port = settings.f1_port;
  config.lmu_sync = settings.lmu_sync;
  config.lmu_extra_api = settings.lmu_extra_api;
  config.iracing_side_calls = settings.iracing_side_calls;
#ifdef WENDIVALO_TEST_SEAMS
  // The tests' builds ask a test's own address, so that a game's API on the
  // machine never answers a test.
  if (const char* url = std::getenv("WENDIVALO_TEST_LMU_API_URL"); url != nullptr && *url != '\0')
    config.lmu_api_url = url;
#endif
  return config;
}

void collector_thread(collector::CollectorConfig config, std::shared_ptr<std::atomic<bool>> stop,
                      std::shared_ptr<collector::SharedLiveStatus> live) {
  // The collector's errors already carry their causes joined by ": ".
  collector::collector_thread(std::move(config), std::move(stop), std::move(live));
}

void collector_start(Engine& engine) {
  std::lock_guard<std::mutex> slot(engine.collector.lock);
  if (engine.collector.handle) return;
  const Settings settings = settings_copy(engine);
  collector::live_status_reset(*engine.live);
  CollectorHandle handle;
  handle.stop = std::make_shared<std::atomic<bool>>(false);
  handle.asked = std::make_shared<std::atomic<bool>>(false);
  handle.finished = std::make_shared<std::atomic<bool>>(false);
  collector::CollectorConfig config = collector_config_for(engine, settings, app_env_read());
  if (auto wake = collector::UdpWake::make()) handle.stop_wake = config.stop_wake = *wake;
  engine.collector.running->store(true);
  try {
    handle.thread =
        std::thread([config = std::move(config), stop = handle.stop, asked = handle.asked,
                     finished = handle.finished, running = engine.collector.running,
                     live = engine.live, on_end = engine.on_collector_end]() mutable {
          app::collector_thread(std::move(config), std::move(stop), std::move(live));
          // The end is told before the flags fall, so whoever sees the
          // collector not running also sees what the end did.
          if (!asked->load() && on_end) on_end();
          finished->store(true);
          running->store(false);
        });
  } catch (const std::system_error& e) {
    // As the runtime does when it cannot start a thread.
    std::fprintf(stderr, "failed to spawn thread: %s\n", e.what());
    std::abort();
  }
  engine.collector.handle = std::move(handle);
}

void collector_stop(Engine& engine) {
  std::lock_guard<std::mutex> slot(engine.collector.lock);
  if (!engine.collector.handle) return;
  CollectorHandle handle = std::move(*engine.collector.handle);
  engine.collector.handle.reset();
  handle.asked->store(true);
  handle.stop->store(true);
  if (handle.stop_wake) handle.stop_wake->raise();
  if (handle.thread.joinable()) handle.thread.join();
  engine.collector.running->store(false);
}

}  // namespace wendivalo::app

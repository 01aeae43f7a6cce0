// What the tests of the commands that reach the server share: an Engine on
// a temp home (settings.json there, the collector replaying the sample race
// fast whenever a command restarts it), the shell's bodies on real task
// pools, and a loopback stand-in of the server set as the dev server.
//
//   ServerRig rig;                                   // signed in with "tok-1"
//   rig.server.on("GET", "/v1/me", StubReply::json("{}"));
//   EXPECT_EQ(rig.invoke("account"), "ok:{}");
//   EXPECT_EQ(rig.server.requests().at(0).header("Authorization"), "Bearer tok-1");
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/commands/app_invoke_handler.h"
#include "app/commands/task_pools.h"
#include "app/commands/tests/reply_recorder.h"
#include "app/settings/settings_file.h"
#include "app/shell/app_setup.h"
#include "app/shell/collector_control.h"
#include "app/shell/engine.h"
#include "app/shell/tests/shell_env.h"
#include "base/testing/test_paths.h"
#include "collector/status/app_log.h"
#include "collector/testing/stub_server.h"
#include "collector/testing/temp_folder.h"
#include "platform/secret_store.h"
#include "platform/webview/web_view_fake.h"

namespace wendivalo::app {
namespace {

using collector::testing::StubReply;
using collector::testing::StubRequest;
using collector::testing::StubServer;

struct ServerRig {
  collector::testing::TempFolder home;
  EnvVar replay{"WENDIVALO_REPLAY", std::string(test_paths::f1_sample) + "@1000"};
  EnvVar allow_prod{"WENDIVALO_ALLOW_PROD", std::nullopt};
  StubServer server;
  Engine engine;
  Updates updates;
  platform::FakeWebViewHost fake;
  platform::WebViewHost host = fake.host();
  Commands commands;
  TaskPools pools;  // gone first: its queued work runs while the rest exists

  // Signed in on the stand-in with `token` (none: no dev server at all).
  explicit ServerRig(std::optional<std::string> token = "tok-1") {
    engine.documents_dir = home / "Documents";
    engine.recordings_root = engine.documents_dir / "Wendivalo" / "recordings";
    engine.sessions_root = engine.documents_dir / "Wendivalo" / "sessions";
    engine.settings_path = home / "config" / "settings.json";
    engine.settings_file =
        std::make_shared<SettingsFile>(engine.settings_path, platform::secret_store_fake());
    if (token) engine.settings->settings.dev_server = DevServer{server.url(), *token};
    commands = commands_make({&engine, &updates, false}, &host, &pools);
    app_commands_register(commands);
  }
  ServerRig(const ServerRig&) = delete;
  ServerRig& operator=(const ServerRig&) = delete;
  ~ServerRig() { collector_stop(engine); }

  // The outcome as outcome_text ("ok:{json}", "err:{text}"), waiting up to `limit`.
  std::string invoke(std::string name, std::string args = "{}",
                     std::chrono::milliseconds limit = std::chrono::seconds(40)) {
    ReplyRecorder r;
    commands_invoke(commands, Call{std::move(name), std::move(args), "main", r.reply()});
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!r.now() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return outcome_text(r.now());
  }

  // The requests to `path` (the collector a restart starts talks to the
  // stand-in too).
  std::vector<StubRequest> sent_to(const std::string& path) const {
    std::vector<StubRequest> out;
    for (StubRequest& r : server.requests()) {
      if (r.path == path) out.push_back(std::move(r));
    }
    return out;
  }

  Settings settings() const { return settings_copy(engine); }
  std::optional<Settings> on_disk() const {
    std::ifstream in(engine.settings_path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    auto read = settings_from_json(text.str(), engine.settings_file->tokens);
    if (!read) return std::nullopt;
    return *read;
  }
  // A regular file where the settings folder must be: every save fails.
  void block_settings() {
    std::filesystem::remove_all(engine.settings_path.parent_path());
    std::ofstream(engine.settings_path.parent_path()) << "not a folder";
  }
  // The collector, with a mark in its live status that only a restart clears.
  void start_collector() {
    collector_start(engine);
    engine.live->with([](collector::LiveStatus& s) { s.recheck_setup = 7; });
  }
  bool restarted() const {
    return collector::live_status_snapshot(*engine.live).recheck_setup != 7;
  }
};

// Every app log line so far that holds `text`.
inline std::size_t server_rig_log_count(const std::string& text) {
  std::size_t n = 0;
  for (const base::json::Value& line : collector::applog_since(100000).items) {
    const base::json::Value* t = line.find("line");
    if (t && t->text.find(text) != std::string::npos) ++n;
  }
  return n;
}

}  // namespace
}  // namespace wendivalo::app

// What the local action commands' tests share: an Engine on a temp folder
// with the shell's bodies registered, stand-ins for the opener, the audio
// host and the clock in place of the system's while the rig lives (the
// importer stays the real one), and the outcome of one call.
#pragma once

#include <chrono>
#include <string>
#include <utility>

#include "app/commands/app_invoke_handler.h"
#include "app/commands/local_services.h"
#include "app/commands/task_pools.h"
#include "app/commands/tests/reply_recorder.h"
#include "app/shell/app_setup.h"
#include "app/shell/engine.h"
#include "app/shell/recording_import.h"
#include "collector/status/live_status.h"
#include "collector/testing/temp_folder.h"
#include "platform/audio_capture_fake.h"
#include "platform/opener_fake.h"
#include "platform/webview/web_view_fake.h"

namespace wendivalo::app {
namespace {

// "Now" for resend_all: every recording's age is set against it.
inline const std::chrono::system_clock::time_point kActionNow{std::chrono::seconds(1'800'000'000)};

struct ActionRig {
  collector::testing::TempFolder home;
  Engine engine;
  Updates updates;
  platform::FakeOpener opener;
  platform::FakeAudio audio;
  LocalServices saved = local_services();
  platform::FakeWebViewHost fake;
  platform::WebViewHost host = fake.host();
  Commands commands;
  TaskPools pools;  // gone first: its queued work runs while the rest exists

  ActionRig() {
    engine.recordings_root = home / "recordings";
    engine.sessions_root = home / "sessions";
    local_services() = LocalServices{opener.opener(),
                                     audio.system(),
                                     recorded_session_importer(),
                                     [] { return kActionNow; },
                                     collector::PttInputBackends{},
                                     platform::FolderPicker{}};
    commands = commands_make({&engine, &updates, false}, &host, &pools);
    app_commands_register(commands);
  }
  ActionRig(const ActionRig&) = delete;
  ActionRig& operator=(const ActionRig&) = delete;
  ~ActionRig() { local_services() = saved; }

  // The outcome as outcome_text: "ok:{json}" or "err:{text}".
  std::string invoke(std::string name, std::string args = "{}") {
    ReplyRecorder r;
    commands_invoke(commands, Call{std::move(name), std::move(args), "main", r.reply()});
    return outcome_text(r.now());
  }
  collector::LiveStatus live() const { return collector::live_status_snapshot(*engine.live); }
};

}  // namespace
}  // namespace wendivalo::app

// Restarts of a live collector while its push-to-talk worker tells the pages
// of every press it can take. The pushes go out without waiting for the event
// loop, whose thread here is the very one that restarts the collector, so no
// restart may hang on them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/shell/collector_control.h"
#include "app/shell/engine.h"
#include "app/shell/tests/own_machine_env.h"
#include "app/shell/tests/pressed_ptt.h"
#include "app/shell/tests/shell_env.h"
#include "collector/testing/temp_folder.h"
#include "platform/audio_capture_fake.h"
#include "platform/raw_input_fake.h"
#include "platform/webview/web_view_fake.h"
#include "platform/webview/web_view_host.h"

namespace wendivalo::app {
namespace {

using namespace std::chrono_literals;

// An Engine with its folders in a temp home and push-to-talk on F9 through a
// fake keyboard, pressed in a tight loop, and a fake microphone. Its pages'
// event loop is busy: each push is counted and its delivery waits in the
// fake host's queue until the test runs the queue.
struct PressedRestartRig {
  collector::testing::TempFolder home;
  OwnMachineEnv own;  // live, and no game runs here
  platform::FakeRawInput keys;
  platform::FakeAudio audio;
  platform::FakeWebViewHost pages;
  platform::WebViewHost delivered = pages.host();
  platform::WebViewHost host = pages.host();
  std::atomic<std::size_t> pushes{0};
  // The pushes of a press that opened a take.
  std::atomic<std::size_t> listening{0};
  Engine engine;
  std::optional<KeyPresser> presser;

  PressedRestartRig() {
    host.push = [this](const std::string& label, std::string json) {
      pushes.fetch_add(1);
      if (json.find(R"("listening":true)") != std::string::npos) listening.fetch_add(1);
      delivered.post([this, label, json = std::move(json)]() mutable {
        delivered.push(label, std::move(json));
      });
    };
    engine.app = &host;
    pressed_ptt_engine_set_up(engine, home, keys, audio);
    presser.emplace(keys);
  }
  PressedRestartRig(const PressedRestartRig&) = delete;
  PressedRestartRig& operator=(const PressedRestartRig&) = delete;
  ~PressedRestartRig() {
    presser.reset();
    collector_stop(engine);
    pages.run_posted();
  }

  // Until the pages were told of more takes opened than `count`; the
  // watchdog bounds the wait.
  void wait_listening_above(std::size_t count) const {
    while (listening.load() <= count) std::this_thread::sleep_for(1ms);
  }
};

TEST(collector_restart, never_hangs_while_push_to_talk_tells_the_pages_of_every_press) {
  EnvVar replay("WENDIVALO_REPLAY", std::nullopt);  // live
  PressedRestartRig rig;
  HangWatchdog watchdog(120s);
  watchdog.step("the first collector's first press");
  collector_start(rig.engine);
  rig.wait_listening_above(0);

  constexpr int kRestarts = 50;
  for (int i = 1; i <= kRestarts; ++i) {
    watchdog.step("restart " + std::to_string(i));
    collector_stop(rig.engine);
    const std::size_t stopped_at = rig.listening.load();
    collector_start(rig.engine);
    // Most restarts wait for the new worker to open one to three takes;
    // every fifth stops it again at once, while it may still be opening.
    if (i % 5 != 0) {
      watchdog.step("the presses after restart " + std::to_string(i));
      rig.wait_listening_above(stopped_at + static_cast<std::size_t>(i % 3));
    }
  }
  watchdog.step("a press after the last restart");
  rig.wait_listening_above(rig.listening.load());
  watchdog.step("the final stop");
  collector_stop(rig.engine);
  watchdog.step("the checks");

  EXPECT_FALSE(rig.engine.collector.handle);
  EXPECT_FALSE(rig.engine.collector.running->load());
  EXPECT_EQ(rig.keys.subscribers(), 0u) << "the last worker ended with its collector";
  EXPECT_EQ(rig.audio.streams_open(), 0u);

  // Nothing reached the pages while their loop's thread restarted; now the
  // loop runs and every push arrives, each a `ptt` event to the main page.
  EXPECT_TRUE(rig.pages.pushes().empty());
  const std::size_t pushed = rig.pushes.load();
  EXPECT_EQ(rig.pages.run_posted(), pushed);
  const std::vector<platform::FakePush> got = rig.pages.pushes();
  ASSERT_EQ(got.size(), pushed);
  for (const platform::FakePush& push : got) {
    ASSERT_EQ(push.label, "main");
    ASSERT_TRUE(push.json.starts_with(R"({"event":"ptt","payload":{)")) << push.json;
  }
}

}  // namespace
}  // namespace wendivalo::app

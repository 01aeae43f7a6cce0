// What the restart tests under a stream of push-to-talk presses share: a
// watchdog that turns a hang into a failure, and an Engine whose collectors
// run push-to-talk on F9 through a fake keyboard pressed as fast as a thread
// can, with a fake microphone.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "app/settings/settings.h"
#include "app/shell/engine.h"
#include "collector/ptt/ptt_button.h"
#include "collector/ptt/ptt_worker_config.h"
#include "collector/testing/temp_folder.h"
#include "platform/audio_capture_fake.h"
#include "platform/raw_input.h"
#include "platform/raw_input_fake.h"

namespace wendivalo::app {
namespace {

// Ends the process with a failure naming the step under way when no step has
// followed it within the limit, so a hang fails instead of holding the run
// for ever. `before_exit` runs first (e.g. to stop a private X server).
struct HangWatchdog {
  explicit HangWatchdog(std::chrono::seconds limit, std::function<void()> before_exit = {})
      : before_exit(std::move(before_exit)), thread([this, limit] { watch(limit); }) {}
  HangWatchdog(const HangWatchdog&) = delete;
  HangWatchdog& operator=(const HangWatchdog&) = delete;
  ~HangWatchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      done = true;
    }
    woken.notify_all();
    thread.join();
  }
  // The step under way, named in the failure; each step has the whole limit.
  void step(std::string what) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      current = std::move(what);
      steps += 1;
    }
    woken.notify_all();
  }
  void watch(std::chrono::seconds limit) {
    std::unique_lock<std::mutex> lock(mutex);
    while (!done) {
      const std::uint64_t seen = steps;
      if (!woken.wait_for(lock, limit, [&] { return done || steps != seen; })) {
        ADD_FAILURE() << current << " did not return within " << limit.count() << " s";
        std::fflush(stdout);
        std::fflush(stderr);
        if (before_exit) before_exit();
        std::_Exit(1);
      }
    }
  }

  std::function<void()> before_exit;
  std::mutex mutex;
  std::condition_variable woken;
  std::string current;
  std::uint64_t steps = 0;
  bool done = false;
  std::thread thread;  // last: started once the rest exists
};

constexpr std::uint32_t kPressedKey = 0x43;  // F9

// Folders in `home`, push-to-talk enabled on F9 and the fake devices given
// to every collector the Engine starts.
inline void pressed_ptt_engine_set_up(Engine& engine, const collector::testing::TempFolder& home,
                                      platform::FakeRawInput& keys, platform::FakeAudio& audio) {
  engine.documents_dir = home / "Documents";
  engine.recordings_root = engine.documents_dir / "Wendivalo" / "recordings";
  engine.sessions_root = engine.documents_dir / "Wendivalo" / "sessions";
  Settings s = settings_default();
  s.ptt.enabled = true;
  s.ptt.button = collector::ptt_button_from_saved(collector::PttDevice::keyboard, "", "F9",
                                                  kPressedKey, {}, {});
  s.f1_port = 0;  // any free port: the game's may be taken by another test
  engine.settings->settings = s;
  audio.set_devices({{"Mic", {16000, 1, "F32"}}}, "Mic");
  collector::PttWorkerDevices devices;
  devices.inputs.subscribe_keys = keys.subscriber();
  devices.audio = audio.system();
  engine.ptt_devices = std::move(devices);
}

// Presses the key in a tight loop until stopped (or destroyed).
struct KeyPresser {
  platform::FakeRawInput& keys;
  std::atomic<bool> pressing{true};
  std::thread thread{[this] {
    while (pressing.load()) {
      keys.press(platform::RawKey{kPressedKey});
      std::this_thread::yield();
    }
  }};

  explicit KeyPresser(platform::FakeRawInput& k) : keys(k) {}
  KeyPresser(const KeyPresser&) = delete;
  KeyPresser& operator=(const KeyPresser&) = delete;
  ~KeyPresser() { stop(); }
  void stop() {
    pressing.store(false);
    if (thread.joinable()) thread.join();
  }
};

}  // namespace
}  // namespace wendivalo::app

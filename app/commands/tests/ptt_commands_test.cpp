// The push-to-talk commands through the dispatcher, with the input and audio
// fakes in place of the devices this machine does not have, an Engine whose
// settings.json lies in a temp home, and the collector replaying the sample
// race so that a restart shows.
#include "app/commands/ptt_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/commands/local_services.h"
#include "app/commands/tests/server_rig.h"
#include "platform/audio_capture_fake.h"
#include "platform/controllers_fake.h"
#include "platform/raw_input_fake.h"

namespace wendivalo::app {
namespace {

using namespace std::chrono_literals;

// The rig with the fakes as the services of every call, the old ones back after.
struct PttRig {
  ServerRig rig{std::nullopt};
  platform::FakeControllers pads;
  platform::FakeRawInput keys;
  platform::FakeAudio audio;
  // Member initialisers run before the constructor body, so this holds the services as they were
  // before the fakes go in.
  LocalServices saved = local_services();

  // `local_services()` is shared by the whole process, so two rigs alive at once would replace
  // each other's fakes. Use one at a time.
  PttRig() {
    local_services().ptt_inputs = {pads.opener(), keys.subscriber()};
    local_services().audio = audio.system();
  }
  // A copy would put the saved services back a second time, perhaps while another rig's fakes are
  // in use.
  PttRig(const PttRig&) = delete;
  PttRig& operator=(const PttRig&) = delete;
  // The body of a destructor runs before the members are destroyed, so the services stop referring
  // to the fakes while these still exist.
  ~PttRig() { local_services() = saved; }

  // Presses from another thread once the pick listens: `early` at once, the
  // rest after the dead time.
  std::thread press_later(std::vector<platform::RawPress> early,
                          std::vector<platform::RawPress> late) {
    // The lists are copied because the thread outlives this call. `this` is a bare pointer, so the
    // caller must join the thread before the rig goes away.
    return std::thread([this, early, late] {
      // Polls for about two seconds at least, then presses anyway, so a pick that never listens
      // leads to a failed check and not to a thread that hangs.
      for (int i = 0; i < 2000 && keys.subscribers() == 0; ++i) std::this_thread::sleep_for(1ms);
      for (const platform::RawPress& p : early) keys.press(p);
      if (late.empty()) return;
      // Must be longer than the pick's dead time, counted from the moment it listens, or the late
      // presses would be ignored like the early ones.
      std::this_thread::sleep_for(600ms);
      for (const platform::RawPress& p : late) keys.press(p);
    });
  }
};

TEST(ptt_commands, takes_the_middle_button_after_left_and_right_keeps_it_and_restarts) {
  PttRig t;
  t.rig.start_collector();
  // The thread has to start first, as the pick blocks until it has a button or gives up. Buttons 1
  // and 2 are passed over, so the answer carries code 3.
  std::thread presses =
      t.press_later({}, {platform::RawMouse{1}, platform::RawMouse{2}, platform::RawMouse{3}});
  const std::string got = t.rig.invoke("pick_ptt_button");
  // Joined before the first ASSERT: that returns from the test on failure, and destroying a thread
  // not yet joined ends the process.
  presses.join();
  EXPECT_EQ(
      got, R"(ok:{"device":"mouse","controller":"","name":"","code":3,"vendor":null,)"
           R"("product":null,"label":"Mouse · middle button","label_pt":"Mouse · botão do meio"})");
  // Two fatal checks in a row, the first for the file and the second for the button in it, because
  // the next line goes through both.
  ASSERT_TRUE(t.rig.on_disk());
  ASSERT_TRUE(t.rig.on_disk()->ptt.button);
  EXPECT_EQ(t.rig.on_disk()->ptt.button->code, 3u);
  EXPECT_TRUE(t.rig.restarted());
}

TEST(ptt_commands, both_sources_unavailable_reject_with_both_reasons) {
  PttRig t;
  // No press is sent: with neither source to listen to, the pick has to end by itself.
  t.pads.fail_with("no SDL here");
  t.keys.fail_with("no display");
  const std::string got = t.rig.invoke("pick_ptt_button");
  // The parts are looked for one by one, so the order in which the two reasons are joined is left
  // open.
  EXPECT_NE(got.find("controllers unavailable: no SDL here"), std::string::npos) << got;
  EXPECT_NE(got.find("; "), std::string::npos) << got;
  EXPECT_NE(got.find("keyboard and mouse unavailable: no display"), std::string::npos) << got;
  EXPECT_TRUE(got.starts_with("err:")) << got;
  EXPECT_FALSE(t.rig.on_disk());
}

TEST(ptt_commands, a_pick_that_cannot_be_kept_rejects_and_leaves_the_collector_running) {
  PttRig t;
  t.rig.start_collector();
  t.rig.block_settings();
  std::thread presses = t.press_later({}, {platform::RawKey{0x1E}});
  const std::string got = t.rig.invoke("pick_ptt_button");
  presses.join();
  EXPECT_TRUE(got.starts_with("err:")) << got;
  EXPECT_FALSE(got.find("Keyboard") != std::string::npos) << got;
  // The restart depends on the button being saved; when that fails the running collector is left
  // alone.
  EXPECT_FALSE(t.rig.restarted());
  // The button stays in the settings held in memory.
  ASSERT_TRUE(t.rig.settings().ptt.button);
  EXPECT_EQ(t.rig.settings().ptt.button->code, 0x1Eu);
}

// The one test that waits the whole ten seconds out.
TEST(ptt_commands, a_press_only_in_the_dead_time_then_quiet_gives_null_and_changes_nothing) {
  PttRig t;
  t.rig.start_collector();
  // The one press comes as soon as the pick listens, inside the dead time. A pick that took it
  // would answer with a button well before ten seconds.
  std::thread presses = t.press_later({platform::RawKey{0x1E}}, {});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(t.rig.invoke("pick_ptt_button"), "ok:null");
  presses.join();
  // Just a lower bound: the clock starts before the command and is read after the join, so the
  // measured time is a little longer than the wait.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_FALSE(t.rig.on_disk());
  EXPECT_FALSE(t.rig.settings().ptt.button);
  EXPECT_FALSE(t.rig.restarted());
}

TEST(ptt_commands, mic_level_measures_the_default_when_the_named_one_is_absent) {
  PttRig t;
  t.audio.set_devices({{"USB Mic", {48000, 1, "I16"}}, {"Built-in", {48000, 2, "I16"}}},
                      "Built-in");
  // This name is not in the device list, which makes the command fall back to the default.
  t.rig.engine.settings->settings.ptt.microphone = "Headset gone";
  // -32768 is the loudest by size. Divided by 32767 it gives 1.00003, so the result has to be
  // capped at 1.
  t.audio.deliver_at_start({100, -32768, 2000});
  EXPECT_EQ(t.rig.invoke("mic_level"), "ok:1.0");  // not 1.00003
  // The level is the same for either device, so the list of opened devices is what shows the
  // fallback.
  EXPECT_EQ(t.audio.opened_devices(), (std::vector<std::string>{"Built-in"}));

  t.rig.engine.settings->settings.ptt.microphone = "USB Mic";
  EXPECT_EQ(t.rig.invoke("mic_level"), "ok:1.0");
  EXPECT_EQ(t.audio.opened_devices().back(), "USB Mic");
}

TEST(ptt_commands, mic_level_reads_the_loudest_sample_or_names_what_it_cannot_take) {
  struct Case {
    std::vector<platform::FakeAudioDevice> devices;
    std::optional<std::string> default_name;
    std::vector<std::int16_t> heard;
    const char* outcome;
  };
  // Hearing nothing gives level 0 and is no error. For -16384 the sign is dropped and 16384 /
  // 32767 = 0.50001526. The last two rows fail before there is a sample to measure.
  const Case cases[] = {
      {{{"Mic", {48000, 1, "I16"}}}, "Mic", {}, "ok:0.0"},
      {{{"Mic", {48000, 1, "I16"}}}, "Mic", {-16384, 3000}, "ok:0.50001526"},
      {{{"Mic", {48000, 1, "I24"}}}, "Mic", {}, "err:microphone sample format I24 not supported"},
      {{}, std::nullopt, {}, "err:no microphone found"},
  };
  for (const Case& c : cases) {
    // A new rig for each case, so that devices and samples set for one do not reach the next.
    PttRig t;
    t.audio.set_devices(c.devices, c.default_name);
    if (!c.heard.empty()) t.audio.deliver_at_start(c.heard);
    EXPECT_EQ(t.rig.invoke("mic_level"), c.outcome);
  }
}

}  // namespace
}  // namespace wendivalo::app

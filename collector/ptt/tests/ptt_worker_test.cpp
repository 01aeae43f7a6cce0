/*
 * Drives the push-to-talk worker from a key or pad press to the finished take, with fake devices
 * behind it. Most of the rules are tested pass by pass on the test's own thread: WorkerRig queues
 * presses, delivers samples, moves the clock and then runs one pass. A take comes out through the
 * callback into `takes`, while the page's view is read from the shared status and from the states
 * told to the hook. The later tests run the worker on a real thread with the real clock, to check
 * stopping and waking. There the worker has to be subscribed before a press can reach it.
 */
#include "collector/ptt/ptt_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/json.h"
#include "collector/status/app_log.h"
#include "collector/status/live_status.h"
#include "collector/ptt/ptt_button.h"
#include "collector/ptt/ptt_state.h"
#include "collector/ptt/tests/riff_clip.h"
#include "collector/status/live_status.h"
#include "collector/testing/temp_folder.h"
#include "platform/audio_capture_fake.h"
#include "platform/channel.h"
#include "platform/controllers_fake.h"
#include "platform/raw_input_fake.h"

namespace wendivalo::collector {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kRate = 48000;
constexpr std::uint32_t kF9 = 0x43;

// What the microphone hears at each sample of the take.
using Signal = float (*)(std::size_t at);

// A 1 kHz tone has 48 samples a period, so a window of 2400 samples holds exactly 50 periods and
// all windows are equally loud, near 0.35. That evenness matters: a take made of this tone alone
// has a floor as high as its level and counts as no speech.
float tone(std::size_t at) {
  return 0.5f * static_cast<float>(
                    std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(at) / kRate));
}
// Exact zeros, which pull the floor down to 0 and leave the lowest threshold of 0.015 in force.
float quiet(std::size_t) { return 0.0f; }
// Words of 200 ms with pauses of 200 ms: never 700 ms of quiet.
float talking(std::size_t at) { return (at / 9600) % 2 == 0 ? tone(at) : 0.0f; }

// The worker driven pass by pass on the test's thread: fake keys, pads and
// microphone, and a clock that moves only when the test says.
struct WorkerRig {
  platform::FakeAudio audio;
  platform::FakeRawInput keys;
  platform::FakeControllers pads;
  std::shared_ptr<SharedLiveStatus> status = std::make_shared<SharedLiveStatus>();
  Clock::time_point now = Clock::now();
  std::vector<PttTake> takes;
  std::vector<PttState> told;
  std::size_t heard_samples = 0;  // delivered in the take so far
  PttWorkerConfig config;
  // Empty until open() succeeds. pass() and press() dereference it without a check, so they need
  // an opened rig.
  std::optional<PttWorker> worker;

  WorkerRig() {
    audio.set_devices({{"Mic", {kRate, 1, "F32"}}}, "Mic");
    // Tests that want another button, microphone or folder change `config` between construction
    // and open(), which is where it is handed to the worker.
    config.button = ptt_button_from_saved(PttDevice::keyboard, "", "F9", kF9, {}, {});
    config.devices.audio = audio.system();
    config.devices.inputs = {pads.opener(), keys.subscriber()};
    config.devices.now = [this] { return now; };
    // A fixed wall clock makes the name of a saved file predictable.
    config.devices.wall = [] { return std::chrono::system_clock::time_point(1'700'000'000'123ms); };
    config.page_hook = [this](const PttState& s) { told.push_back(s); };
  }

  base::Result<void> open() {
    auto opened = ptt_worker_open(config, ptt_state_update(status),
                                  [this](const PttTake& t) { takes.push_back(t); });
    if (!opened) return base::fail(opened.error());
    // Reached only on success, so after a failed open `worker` stays empty.
    worker.emplace(std::move(*opened));
    return base::ok();
  }
  void pass() { ptt_worker_pass(*worker); }
  // A press of F9 and the pass that sees it; a new take starts counting samples.
  void press() {
    keys.press(platform::RawKey{kF9});
    // Set back only when no take is running, so that the signal of a new take starts at its sample
    // 0. A press that ends a take leaves the count alone.
    if (!worker->take) heard_samples = 0;
    pass();
  }
  // The clock moves on by `step`, the microphone delivering that much of the
  // signal, and a pass follows.
  void advance(Clock::duration step, Signal signal) {
    // 100 ms gives 4800 samples and 10 ms gives 480.
    const auto n = static_cast<std::size_t>(std::chrono::duration<double>(step).count() * kRate);
    std::vector<float> buffer(n);
    for (std::size_t i = 0; i < n; ++i) buffer[i] = signal(heard_samples + i);
    heard_samples += n;
    // Samples and clock both move before the pass, so the pass sees as much sound as time has gone
    // by.
    audio.deliver(buffer);
    now += step;
    pass();
  }
  // Steps of 100 ms (and the remainder) up to `total` since the last press.
  void record(Clock::duration total, Signal signal) {
    while (total > 0s) {
      // 250 ms becomes steps of 100, 100 and 50 ms. A pass after every step gives the ending rules
      // the chance to act on the way, as they would in a running worker.
      const Clock::duration step = std::min<Clock::duration>(total, 100ms);
      advance(step, signal);
      total -= step;
    }
  }
  // A snapshot taken under the lock, so later passes do not change it.
  PttState ptt() const { return live_status_snapshot(*status).ptt; }
  bool listening() const { return ptt().listening; }
};

TEST(ptt_worker, a_press_during_a_take_ends_it_tap_and_the_next_press_starts_another) {
  WorkerRig rig;
  ASSERT_TRUE(rig.open());
  // This first change is the base for the counts that follow: starting the take makes it 2, ending
  // it 3, and the next start 4.
  EXPECT_EQ(rig.ptt().changes, 1u) << "the button is published at the start";
  rig.press();
  EXPECT_TRUE(rig.listening());
  EXPECT_EQ(rig.ptt().taps, 1u);
  rig.record(1s, talking);

  // Written straight into the status and not through ptt_publish, so the change counter does not
  // move.
  rig.status->with([&](LiveStatus& s) {
    ptt_note_on_air(s.ptt, "Box this lap", 3.0, rig.now - 500ms);
    radio_set_waiting_lines(s.ptt, {{7, "Gap behind 1.2"}});
  });
  rig.press();
  ASSERT_EQ(rig.takes.size(), 1u);
  const PttTake& take = rig.takes[0];
  EXPECT_EQ(take.ended, "tap");
  EXPECT_TRUE(take.speech);
  EXPECT_FLOAT_EQ(take.seconds, 1.0f);
  // The line began 500 ms before the end of a take of 1 s, so at 0.5, and its 3 s of playing run
  // to 3.5, past the end of the take.
  EXPECT_EQ(take.heard, (std::vector<HeardLine>{{"Box this lap", 0.5, 3.5}}));
  EXPECT_EQ(take.waiting, (std::vector<WaitingLine>{{7, "Gap behind 1.2"}}));
  const auto clip = read_riff_clip(take.clip);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->rate, kRate);
  EXPECT_EQ(clip->samples.size(), 48000u);
  // Sample 12 is a quarter of the 48-sample period, the peak of 0.5. It is stored as 16383, which
  // shows that the sound passed through unscaled and unshifted.
  EXPECT_EQ(clip->samples[12], static_cast<std::int16_t>(tone(12) * 32767.0f));

  PttState s = rig.ptt();
  EXPECT_FALSE(s.listening);
  ASSERT_TRUE(s.last);
  EXPECT_EQ(s.last->ended, "tap");
  EXPECT_TRUE(s.waiting.empty());
  EXPECT_EQ(s.changes, 3u) << "the move of the heard and waiting lines is not published";
  // The microphone stream is open during a take and closed once the take is over.
  EXPECT_EQ(rig.audio.streams_open(), 0u);

  rig.press();
  s = rig.ptt();
  EXPECT_TRUE(s.listening);
  EXPECT_EQ(s.taps, 2u);
  EXPECT_EQ(rig.takes.size(), 1u);
  // Four published changes, four calls of the hook, the last of them carrying the newest counter.
  ASSERT_EQ(rig.told.size(), 4u);
  EXPECT_EQ(rig.told.back().changes, 4u);
}

TEST(ptt_worker, a_take_without_a_voiced_window_is_handed_on_as_no_speech) {
  struct Row {
    const char* why;
    Clock::duration recorded;
    Signal signal;
    bool tap;  // ended by a press, else by the pass at the end
    const char* ended;
  };
  // The last two rows stand on either side of the six-window minimum. In 300 ms of talking, four
  // windows are voiced and two are quiet, so the floor is 0 and speech is found. With 250 ms there
  // are five windows, too few whatever their levels.
  const Row rows[] = {
      {"a tap on quiet", 1s, quiet, true, "no speech"},
      {"a tap on a steady tone, loud alike everywhere", 1s, tone, true, "no speech"},
      // One pass only, at 6.0 s: the cap rule comes first.
      {"the cap on quiet", 6s, quiet, false, "no speech"},
      {"a tap after 250 ms, five windows", 250ms, talking, true, "no speech"},
      {"a tap after 300 ms, six windows", 300ms, talking, true, "tap"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    WorkerRig rig;
    ASSERT_TRUE(rig.open());
    rig.press();
    if (r.tap) {
      rig.record(r.recorded, r.signal);
      rig.press();
    } else {
      // Recorded in steps, this take would already end at 3 s for want of speech. A single step
      // brings the first pass straight to 6.0 s, where the reason given must still be "no speech"
      // and not "cap".
      rig.advance(r.recorded, r.signal);
    }
    ASSERT_EQ(rig.takes.size(), 1u);
    EXPECT_EQ(rig.takes[0].ended, r.ended);
    // A take without speech is still handed to the callback. The flag tells the receiver not to
    // treat it as a question.
    EXPECT_EQ(rig.takes[0].speech, std::string(r.ended) != "no speech");
    EXPECT_FALSE(rig.listening());
  }
}

TEST(ptt_worker, no_speech_ends_the_take_at_three_whole_seconds) {
  WorkerRig rig;
  ASSERT_TRUE(rig.open());
  rig.press();
  // 29 steps of 100 ms and one of 90 ms. The remaining 10 ms land exactly on 3 s, which already
  // counts.
  rig.record(2990ms, quiet);
  EXPECT_TRUE(rig.listening());
  EXPECT_TRUE(rig.takes.empty());
  rig.advance(10ms, quiet);
  ASSERT_EQ(rig.takes.size(), 1u);
  EXPECT_EQ(rig.takes[0].ended, "no speech");
  EXPECT_FLOAT_EQ(rig.takes[0].seconds, 3.0f);
}

TEST(ptt_worker, speech_that_never_falls_silent_is_capped_from_six_whole_seconds) {
  WorkerRig rig;
  ASSERT_TRUE(rig.open());
  rig.press();
  // The voiced words keep the three-second rule from firing, and each pause is four windows, well
  // short of the fourteen that would end the take as silence. That leaves the cap.
  rig.record(5990ms, talking);
  EXPECT_TRUE(rig.listening()) << "5.99 s is 5 whole seconds";
  rig.advance(10ms, talking);
  ASSERT_EQ(rig.takes.size(), 1u);
  EXPECT_EQ(rig.takes[0].ended, "cap");
  EXPECT_TRUE(rig.takes[0].speech);
  EXPECT_FLOAT_EQ(rig.takes[0].seconds, 6.0f);
}

TEST(ptt_worker, fourteen_quiet_windows_after_speech_end_it_silence) {
  WorkerRig rig;
  ASSERT_TRUE(rig.open());
  rig.press();
  // The tone alone is not speech, since all its windows are alike. Quiet windows make it so
  // afterwards: with 20 loud windows and 6 quiet ones the floor is sorted[5] = 0, and the loud
  // ones pass the threshold.
  rig.record(1s, tone);
  for (int window = 1; window <= 13; ++window) rig.advance(50ms, quiet);  // 2400 samples each
  EXPECT_TRUE(rig.listening()) << "thirteen quiet windows";
  // The fourteenth quiet window makes 700 ms of quiet, and 1.0 s + 0.7 s gives the length checked
  // below.
  rig.advance(50ms, quiet);
  ASSERT_EQ(rig.takes.size(), 1u);
  EXPECT_EQ(rig.takes[0].ended, "silence");
  EXPECT_FLOAT_EQ(rig.takes[0].seconds, 1.7f);
}

TEST(ptt_worker, the_press_that_ends_a_take_already_ended_alone_starts_none) {
  struct Row {
    const char* what;
    Clock::duration after;  // from the take's own end to the press
    bool starts;
  };
  // A press less than 2.5 s after the take ended by itself is taken as the late closing press and
  // swallowed. At exactly 2.5 s it is a new question.
  const Row rows[] = {
      {"at once", 0ms, false},
      {"a moment later", 2400ms, false},
      {"later: a new question", 2500ms, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    WorkerRig rig;
    ASSERT_TRUE(rig.open());
    rig.press();
    rig.record(1s, tone);
    for (int window = 1; window <= 14; ++window) rig.advance(50ms, quiet);
    ASSERT_EQ(rig.takes.size(), 1u);
    ASSERT_EQ(rig.takes[0].ended, "silence");
    const PttState ended = rig.ptt();
    // The clock jumps without a pass or any samples, so the next pass is the one that sees the
    // press at the new time.
    rig.now += row.after;
    rig.press();
    const PttState s = rig.ptt();
    EXPECT_EQ(s.listening, row.starts);
    // No new take: the page sees no tap, so the answer just begun plays on.
    EXPECT_EQ(s.taps, row.starts ? 2u : 1u);
    // A swallowed press publishes nothing at all, so the counter stays where the end of the take
    // left it.
    EXPECT_EQ(s.changes, ended.changes + (row.starts ? 1u : 0u));
    // The press after that one is a new question again.
    if (!row.starts) {
      // The clock has not moved, yet this press starts a take: swallowing happens once per take
      // and is used up by the press before.
      rig.press();
      EXPECT_TRUE(rig.listening());
    }
  }
  // A take ended by a press leaves no closing press to wait for.
  WorkerRig rig;
  ASSERT_TRUE(rig.open());
  rig.press();
  rig.record(1s, talking);
  rig.press();
  // The clock stands still between the two presses, so this one comes 0 ms after the end. It would
  // be swallowed if the take had ended by itself.
  rig.press();
  EXPECT_TRUE(rig.listening());
}

TEST(ptt_worker, two_presses_in_one_poll_act_once) {
  WorkerRig rig;
  ASSERT_TRUE(rig.open());
  // Both presses are queued before a single pass, unlike two calls of press(), which would run a
  // pass for each.
  rig.keys.press(platform::RawKey{kF9});
  rig.keys.press(platform::RawKey{kF9});
  rig.pass();
  EXPECT_TRUE(rig.listening());
  EXPECT_EQ(rig.ptt().taps, 1u);
  rig.record(1s, talking);
  // A foreign key in the same batch neither acts as a press nor hides those that follow it.
  rig.keys.press(platform::RawKey{0x1E});  // A: not the button
  rig.keys.press(platform::RawKey{kF9});
  rig.keys.press(platform::RawKey{kF9});
  rig.pass();
  ASSERT_EQ(rig.takes.size(), 1u);
  EXPECT_EQ(rig.takes[0].ended, "tap");
  // Acting on each press would end the take with the first and open a new one with the second.
  EXPECT_FALSE(rig.listening()) << "the second press does not start another take";
  EXPECT_EQ(rig.ptt().taps, 1u);
}

std::vector<std::filesystem::path> files_in(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> out;
  // The error code form turns a missing folder into an empty listing in place of an exception.
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) out.push_back(e.path());
  return out;
}

TEST(ptt_worker, saves_each_take_by_the_wall_clock_and_hands_it_on_when_it_cannot) {
  testing::TempFolder tmp;
  { std::ofstream blocker(tmp / "file"); }
  struct Row {
    std::filesystem::path folder;
    bool saved;
  };
  // The second folder would lie beneath a regular file, so it cannot be made and saving fails.
  const Row rows[] = {{tmp / "app" / "questions", true}, {tmp / "file" / "questions", false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.folder.string());
    WorkerRig rig;
    rig.config.takes_folder = r.folder;
    ASSERT_TRUE(rig.open());
    rig.press();
    rig.record(1s, talking);
    rig.press();
    ASSERT_EQ(rig.takes.size(), 1u);
    // The take is handed on and its end published in both rows; saving is an extra that may fail.
    EXPECT_EQ(rig.ptt().last->ended, "tap");
    if (!r.saved) continue;
    // The whole listing is compared, so a leftover temporary file would fail the test as well.
    EXPECT_EQ(files_in(r.folder),
              (std::vector<std::filesystem::path>{r.folder / "1700000000123.wav"}));
    std::ifstream in(r.folder / "1700000000123.wav", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(bytes.size(), rig.takes[0].clip.size());
    // 44 header bytes and 2 bytes for each of the 48000 samples of one second.
    EXPECT_EQ(bytes.size(), 44u + 2 * 48000);
  }
}

TEST(ptt_worker, closing_during_a_take_leaves_no_clip_no_take_and_no_state_change) {
  testing::TempFolder tmp;
  WorkerRig rig;
  rig.config.takes_folder = tmp / "questions";
  ASSERT_TRUE(rig.open());
  rig.press();
  rig.record(1s, talking);
  const PttState before = rig.ptt();
  // Closing drops the running take: none of the steps that normally follow an end happen, neither
  // the callback nor the saving nor the publishing.
  ptt_worker_close(*rig.worker);
  const PttState after = rig.ptt();
  EXPECT_TRUE(rig.takes.empty());
  EXPECT_TRUE(after.listening) << "it stays set until the next collector start";
  EXPECT_EQ(after.changes, before.changes);
  EXPECT_FALSE(after.last);
  // The two calls are the button at the start and the beginning of the take. Closing adds none.
  EXPECT_EQ(rig.told.size(), 2u);
  // Stream and key subscription are both released, even though the take was still running.
  EXPECT_EQ(rig.audio.streams_open(), 0u);
  EXPECT_EQ(rig.keys.subscribers(), 0u);
  // The folder is made when a take is saved and not when the worker opens, so a dropped take
  // leaves no trace on disk.
  EXPECT_FALSE(std::filesystem::exists(tmp / "questions"));
}

TEST(ptt_worker, a_take_that_cannot_start_sets_the_error_and_the_next_press_tries_again) {
  struct Row {
    const char* why;
    std::vector<platform::FakeAudioDevice> devices;
    std::optional<std::string> default_name;
    std::optional<std::string> start_failure;
    const char* error;
  };
  // The rows fail at successive stages: finding a device, accepting its sample format and starting
  // its stream. The text of each failure reaches the page as it is.
  const Row rows[] = {
      {"no microphone", {}, std::nullopt, std::nullopt, "no microphone found"},
      {"an 8-bit microphone",
       {{"Old", {8000, 1, "U8"}}},
       "Old",
       std::nullopt,
       "microphone sample format U8 not supported"},
      {"a stream that does not start",
       {{"Mic", {kRate, 1, "F32"}}},
       "Mic",
       "device busy",
       "device busy"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    WorkerRig rig;
    rig.audio.set_devices(r.devices, r.default_name);
    rig.audio.fail_start(r.start_failure);
    // Opening succeeds even without a usable microphone, because the device is looked up at the
    // press that starts a take.
    ASSERT_TRUE(rig.open());
    const double logged_from = applog_clock_now();
    rig.press();
    PttState s = rig.ptt();
    EXPECT_EQ(s.error, r.error);
    // Said in the log too, not only kept for the page.
    bool logged = false;
    for (const base::json::Value& line :
         applog_since(applog_clock_now() - logged_from + 60).items) {
      // The full text is compared, and the rows differ in theirs, so a line logged by an earlier
      // row cannot satisfy a later one.
      logged = logged || line.find("line")->text == std::string("[ptt] ") + r.error;
    }
    EXPECT_TRUE(logged);
    EXPECT_FALSE(s.listening);
    // A press counts as a tap only once its take has started. The two changes are the button at
    // the start and the error now.
    EXPECT_EQ(s.taps, 0u);
    EXPECT_EQ(s.changes, 2u);
    EXPECT_FALSE(rig.worker->take);

    // The worker stays open while the devices change, so the next press has to look them up
    // afresh.
    rig.audio.set_devices({{"Mic", {kRate, 1, "F32"}}}, "Mic");
    rig.audio.fail_start(std::nullopt);
    rig.press();
    s = rig.ptt();
    EXPECT_TRUE(s.listening);
    EXPECT_EQ(s.taps, 1u);
    EXPECT_FALSE(s.error) << "a take that starts clears the error";
  }
}

TEST(ptt_worker, records_from_the_default_device_when_the_named_one_is_gone) {
  WorkerRig rig;
  // The default is listed second and differs in rate and channels, so taking simply the first
  // device would show in the checks below.
  rig.audio.set_devices({{"Webcam", {16000, 1, "I16"}}, {"Mic", {kRate, 2, "I16"}}}, "Mic");
  rig.config.microphone = "USB Headset";
  ASSERT_TRUE(rig.open());
  rig.press();
  // The named device is not in the list, so the stream is opened on the default one by its own
  // name.
  EXPECT_EQ(rig.audio.opened_devices(), (std::vector<std::string>{"Mic"}));
  // Each stereo frame is mixed into one mono sample: 16384 and -16384 cancel to 0, and two values
  // of 32767 stay at full scale.
  rig.audio.deliver(std::vector<std::int16_t>{16384, -16384, 32767, 32767});  // two stereo frames
  // The pass has to collect the two delivered frames before it ends the take, or the clip would be
  // empty. Two samples are far too few for speech, but the take is handed on all the same.
  rig.press();
  ASSERT_EQ(rig.takes.size(), 1u);
  const auto clip = read_riff_clip(rig.takes[0].clip);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->rate, kRate);
  EXPECT_EQ(clip->samples, (std::vector<std::int16_t>{0, 32767}));
}

TEST(ptt_worker, sources_that_do_not_open_publish_the_error_and_end_the_worker) {
  WorkerRig rig;
  // Makes the key source fail when it is opened. The worker puts the kind of source in front of
  // the text, so the page can tell what is unavailable.
  rig.keys.fail_with("no X display (DISPLAY is not set)");
  auto opened = rig.open();
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), "keyboard and mouse unavailable: no X display (DISPLAY is not set)");
  const PttState s = rig.ptt();
  EXPECT_EQ(s.error, "keyboard and mouse unavailable: no X display (DISPLAY is not set)");
  // The error is the single published change. The worker gives up before it would publish its
  // button.
  EXPECT_EQ(s.changes, 1u);
  ASSERT_EQ(rig.told.size(), 1u);
  EXPECT_FALSE(s.button) << "no button is published";
}

TEST(ptt_worker, a_pad_button_is_missing_until_its_controller_connects) {
  WorkerRig rig;
  // The same name and ids appear in connect() below, which is how the saved button finds its
  // controller.
  rig.config.button = ptt_button_from_saved(PttDevice::pad, "Pad Pro", "South", 0, 0x045e, 0x028e);
  ASSERT_TRUE(rig.open());
  PttState s = rig.ptt();
  EXPECT_TRUE(s.missing);
  ASSERT_TRUE(s.button);
  // The saved control is "South", while the label shows the name printed on this kind of pad.
  EXPECT_EQ(s.button->find("label")->text, "Pad Pro · A");
  EXPECT_EQ(rig.keys.subscribers(), 0u) << "a pad button needs no keyboard";

  const std::int32_t pad =
      rig.pads.connect({.name = "Pad Pro", .vendor = 0x045e, .product = 0x028e});
  // Connecting alone changes nothing in the status. It takes a pass to notice the controller and
  // publish that the button is no longer missing.
  rig.pass();
  s = rig.ptt();
  EXPECT_FALSE(s.missing);
  EXPECT_EQ(s.changes, 2u);
  rig.pads.press(pad, "South", 0);
  rig.pass();
  EXPECT_TRUE(rig.listening());
  rig.pads.disconnect(pad);
  // The take is still running at this point: losing the controller is published at once and does
  // not wait for the take to end.
  rig.pass();
  EXPECT_TRUE(rig.ptt().missing);
}

TEST(ptt_worker, the_thread_ends_within_a_pass_of_the_stop_flag_and_drops_the_take) {
  WorkerRig rig;
  // The worker thread reads the real clock here. The rig's own clock stands still unless a test
  // moves it, and moving it would race with the thread.
  rig.config.devices.now = [] { return Clock::now(); };
  auto stop = std::make_shared<std::atomic<bool>>(false);
  // The thread gets its own share of the stop flag as a const view, so it can read the flag but
  // not set it. The rig is used by reference and outlives the join.
  std::thread worker([&, flag = std::shared_ptr<const std::atomic<bool>>(stop)] {
    ptt_worker(rig.config, flag, ptt_state_update(rig.status),
               [&](const PttTake& t) { rig.takes.push_back(t); });
  });
  auto until = [](auto done) {
    // Up to 300 looks with 10 ms between them, about 3 s, so a slow machine does not fail the test
    // while a quick one does not wait.
    for (int i = 0; i < 300 && !done(); ++i) std::this_thread::sleep_for(10ms);
    return done();
  };
  // The subscription shows that the worker has opened its sources. A press before that would have
  // nobody to receive it.
  ASSERT_TRUE(until([&] { return rig.keys.subscribers() == 1u; }));
  rig.keys.press(platform::RawKey{kF9});
  ASSERT_TRUE(until([&] { return rig.listening(); }));
  rig.audio.deliver(std::vector<float>(4800, 0.5f));

  const auto raised = Clock::now();
  stop->store(true);
  worker.join();
  EXPECT_LT(Clock::now() - raised, 200ms);
  // Read after the join, when the callback can no longer add to the vector.
  EXPECT_TRUE(rig.takes.empty());
  // As with closing directly, stopping publishes nothing, so the flag from the started take stays.
  EXPECT_TRUE(rig.listening());
  EXPECT_EQ(rig.audio.streams_open(), 0u);
  EXPECT_EQ(rig.keys.subscribers(), 0u);
}

// Whether `done` holds within `limit`, looked at every millisecond.
template <class Done>
bool idle_worker_within(Clock::duration limit, Done done) {
  const auto end = Clock::now() + limit;
  while (!done() && Clock::now() < end) std::this_thread::sleep_for(1ms);
  // Looked at once more after the deadline, so a condition met during the last sleep still counts.
  return done();
}

// The worker on its own thread with the real clock, sleeping while idle.
struct IdleWorkerThread {
  // Held by reference: the rig must be declared before this object in a test, so that it is
  // destroyed after the thread has been joined.
  WorkerRig& rig;
  std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<platform::Wakeup> wake;
  std::thread thread;

  IdleWorkerThread(WorkerRig& r, std::shared_ptr<platform::Wakeup> w) : rig(r), wake(std::move(w)) {
    // Set before the thread starts, because the worker reads the configuration from then on.
    rig.config.devices.now = [] { return Clock::now(); };
    thread = std::thread([this, flag = std::shared_ptr<const std::atomic<bool>>(stop)] {
      ptt_worker(
          rig.config, flag, ptt_state_update(rig.status),
          [this](const PttTake& t) { rig.takes.push_back(t); }, wake);
    });
  }
  // Covers a test that leaves early through a failed fatal check: destroying a thread that is
  // still joinable would end the whole program.
  ~IdleWorkerThread() {
    stop->store(true);
    // Without this the join would wait until the idle sleep runs out. One test has no wakeup at
    // all, hence the check.
    if (wake) wake->raise();
    if (thread.joinable()) thread.join();
  }
  // How long the thread takes to end after the stop flag (and the wake, when
  // `raise`) goes up.
  Clock::duration stop_and_join(bool raise) {
    const auto raised = Clock::now();
    stop->store(true);
    if (raise) wake->raise();
    thread.join();
    return Clock::now() - raised;
  }
};

// Its idle wait is half a second: what comes sooner came by the wake.
constexpr auto kSoonerThanTheIdleWait = 250ms;

TEST(ptt_worker, an_idle_worker_wakes_for_a_press_and_for_the_stop) {
  WorkerRig rig;
  IdleWorkerThread worker(rig, std::make_shared<platform::Wakeup>());
  ASSERT_TRUE(idle_worker_within(3s, [&] { return rig.keys.subscribers() == 1u; }));
  std::this_thread::sleep_for(50ms);  // well into its wait

  // The thread is asleep by now, so a press seen within 250 ms of the half-second wait must have
  // woken it.
  rig.keys.press(platform::RawKey{kF9});
  EXPECT_TRUE(idle_worker_within(kSoonerThanTheIdleWait, [&] { return rig.listening(); }));
  rig.keys.press(platform::RawKey{kF9});
  EXPECT_TRUE(idle_worker_within(kSoonerThanTheIdleWait, [&] { return !rig.listening(); }));
  std::this_thread::sleep_for(50ms);  // idle again

  EXPECT_LT(worker.stop_and_join(true), kSoonerThanTheIdleWait);
  // The vector is filled by the worker thread, so it is read after that thread has ended.
  ASSERT_EQ(rig.takes.size(), 1u);
  // The microphone delivered nothing, so there is no window that could be voiced.
  EXPECT_EQ(rig.takes[0].ended, "no speech");
  EXPECT_EQ(rig.ptt().taps, 1u);
}

TEST(ptt_worker, two_presses_close_together_wake_an_idle_worker_once) {
  WorkerRig rig;
  IdleWorkerThread worker(rig, std::make_shared<platform::Wakeup>());
  ASSERT_TRUE(idle_worker_within(3s, [&] { return rig.keys.subscribers() == 1u; }));
  std::this_thread::sleep_for(50ms);
  // The second press, 2 ms after the first, would end the take the first
  // one started, were they not polled together. Waited out without a sleep,
  // whose wake could come late.
  rig.keys.press(platform::RawKey{kF9});
  for (const auto second = Clock::now() + 2ms; Clock::now() < second;) {
  }
  rig.keys.press(platform::RawKey{kF9});
  ASSERT_TRUE(idle_worker_within(kSoonerThanTheIdleWait, [&] { return rig.listening(); }));
  // Had the second press been left for a later pass, it would have ended the take within this
  // time, and the checks below would see it.
  std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(rig.listening());
  EXPECT_EQ(rig.ptt().taps, 1u);
  EXPECT_TRUE(rig.takes.empty());
}

TEST(ptt_worker, a_controller_connecting_wakes_an_idle_worker) {
  WorkerRig rig;
  rig.config.button = ptt_button_from_saved(PttDevice::pad, "Pad Pro", "South", 0, 0x045e, 0x028e);
  IdleWorkerThread worker(rig, std::make_shared<platform::Wakeup>());
  // A pad button makes no key subscription, so the published button serves as the sign that the
  // worker has opened.
  ASSERT_TRUE(idle_worker_within(3s, [&] { return rig.ptt().button.has_value(); }));
  ASSERT_TRUE(rig.ptt().missing);
  std::this_thread::sleep_for(50ms);
  const std::int32_t pad =
      rig.pads.connect({.name = "Pad Pro", .vendor = 0x045e, .product = 0x028e});
  // Connecting has to wake the worker just as a press does, or the page would show the button as
  // missing until the idle wait ran out.
  EXPECT_TRUE(idle_worker_within(kSoonerThanTheIdleWait, [&] { return !rig.ptt().missing; }));
  rig.pads.press(pad, "South", 0);
  EXPECT_TRUE(idle_worker_within(kSoonerThanTheIdleWait, [&] { return rig.listening(); }));
}

TEST(ptt_worker, a_stop_raised_without_the_wake_is_still_seen) {
  WorkerRig rig;
  IdleWorkerThread worker(rig, nullptr);
  ASSERT_TRUE(idle_worker_within(3s, [&] { return rig.keys.subscribers() == 1u; }));
  std::this_thread::sleep_for(50ms);
  // Nothing wakes the thread here, so the flag is seen when its own wait ends. The limit is
  // therefore wider than in the tests with a wakeup.
  EXPECT_LT(worker.stop_and_join(false), 2s);
  EXPECT_EQ(rig.keys.subscribers(), 0u);
}

}  // namespace
}  // namespace wendivalo::collector

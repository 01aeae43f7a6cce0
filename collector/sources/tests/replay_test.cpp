/*
 * Writes small recordings into a temporary folder, replays them and checks what the rest of the
 * collector would see: loop state, live status, timeline events and queued push-to-talk takes.
 * Setup picks and opens one recording; after that each replay_pass handles one record, so the
 * tests step through a file pass by pass and check between the steps. Time in a recording is
 * divided by the replay speed, and most tests use a speed so high that the gaps vanish. The last
 * tests call ptt_finish_take directly, with fixed times and clip sizes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "collector/engineer/engineer.h"
#include "collector/ptt/ptt_takes.h"
#include "collector/recording/ktf_writer.h"
#include "collector/recording/lz4_file_writer.h"
#include "collector/sources/replay_source.h"
#include "collector/testing/temp_folder.h"
#include "f1/packet.h"
#include "f1/testing/packet_encoder.h"
#include "f1/testing/sample_packets.h"
#include "lmu/testing/image_encoder.h"

namespace wendivalo::collector {
namespace {

using namespace std::chrono_literals;
using testing::TempFolder;

// One record of a test recording: an image at a time, or a reset.
struct Record {
  double t_s = 0;
  std::vector<std::byte> image;  // empty: a reset
};

// An empty list gives a valid file without frames. A failed ASSERT leaves only this helper, so the
// calling test runs on and fails at its own checks too.
void write_recording(const std::filesystem::path& path, const std::vector<Record>& records) {
  auto file = lz4_file_create(path);
  ASSERT_TRUE(file) << file.error();
  KtfWriter writer = ktf_writer_new(std::move(*file));
  for (const Record& r : records) {
    // Adding 0.5 rounds to the nearest microsecond; the cast alone would turn a product such as
    // 69999.999 into 69999.
    const auto time_us = static_cast<std::uint64_t>(r.t_s * 1e6 + 0.5);
    if (r.image.empty()) {
      ASSERT_TRUE(ktf_writer_reset(writer, time_us));
    } else {
      auto written = ktf_writer_write_frame(writer, time_us, r.image);
      ASSERT_TRUE(written) << written.error();
      // A skipped image would leave the file one record short, and the tests count one pass for
      // each record.
      ASSERT_TRUE(*written) << "an identical image would be skipped";
    }
  }
  ASSERT_TRUE(ktf_writer_finish(writer));
}

// An F1 25 session packet whose header carries `t_s` as its session time, so
// each datagram differs and shows in the replay's F1 state once applied.
std::vector<std::byte> f1_datagram(double t_s) {
  f1::F1Packet packet = f1::testing::f1_sample_packet(f1::kPacketFormat2025, f1::kSessionId);
  packet.header.session_time_s = static_cast<float>(t_s);
  return f1::testing::f1_encode_packet(packet);
}

std::vector<Record> f1_records(const std::vector<double>& times) {
  std::vector<Record> records;
  for (double t : times) records.push_back({t, f1_datagram(t)});
  return records;
}

// The state one replay test shares between setup and its passes. tmp is declared first and
// therefore destroyed last, after state, whose replay may still hold a recording in that folder
// open.
struct Rig {
  TempFolder tmp;
  std::shared_ptr<SessionFolder> folder;
  LoopState state;
  CollectorConfig config;
};

// A run without a session folder: timeline events still reach the live
// status's recent events, where the tests read them.
std::unique_ptr<Rig> make_rig(double speed = 1e6) {
  auto rig = std::make_unique<Rig>();
  rig->folder = std::make_shared<SessionFolder>();
  rig->folder->start = std::chrono::steady_clock::now();
  rig->folder->status = std::make_shared<SharedLiveStatus>();
  rig->state.engine = engineer_state_new(std::nullopt, "", "en");
  // The engine state and the rig point to the same folder, so both work on one live status.
  rig->state.engine.folder = rig->folder;
  // Only names the folder; a test writes its recordings there before it calls setup.
  rig->config.replay = ReplayConfig{rig->tmp.path(), speed};
  return rig;
}

// Hands the end time and presses over directly, so the tests do not depend on environment
// variables.
base::Result<void> setup(Rig& rig, std::vector<ReplayPress> presses = {},
                         std::optional<double> until = std::nullopt) {
  return replay_setup_with(rig.state, *rig.folder, rig.config, until, std::move(presses));
}

std::vector<std::string> events_of(const Rig& rig) {
  std::vector<std::string> events;
  rig.folder->status->with([&](const LiveStatus& s) {
    for (const TimelineLine& line : s.recent_events) events.push_back(line.event);
  });
  return events;
}

// Returns a copy, so a test can compare states from before and after a pass.
PttState ptt_of(const Rig& rig) {
  return rig.folder->status->with([](const LiveStatus& s) { return s.ptt; });
}

double seconds_of(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

TEST(replay_setup, prefers_shm_then_f1_then_iracing) {
  struct Row {
    std::vector<std::string> files;
    ReplayGame want;
  };
  // The first file in the order shm, f1, iracing that has a frame wins. If none has one, the first
  // file present is kept, as in the last row.
  const Row rows[] = {
      {{"shm.ktf", "f1.ktf"}, ReplayGame::lmu},
      {{"f1.ktf", "iracing.ktf"}, ReplayGame::f1},
      {{"iracing.ktf"}, ReplayGame::iracing},
      // A recording without frames gives way to one with.
      {{"empty shm.ktf", "f1.ktf"}, ReplayGame::f1},
      {{"empty shm.ktf", "empty f1.ktf", "iracing.ktf"}, ReplayGame::iracing},
      {{"empty shm.ktf", "empty f1.ktf"}, ReplayGame::lmu},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.files.front());
    auto rig = make_rig();
    for (const std::string& name : row.files) {
      if (name.starts_with("empty ")) {
        // Cuts the six characters of "empty ", so "empty f1.ktf" creates "f1.ktf" with no records.
        write_recording(rig->tmp / name.substr(6), {});
      } else if (name == "shm.ktf") {
        write_recording(rig->tmp / name, {{0.0, lmu::testing::lmu_encode_image({})}});
      } else {
        // Also fills iracing.ktf with an F1 datagram: setup chooses by file name and by the
        // presence of a frame, so the content need not fit the game.
        write_recording(rig->tmp / name, f1_records({0.0}));
      }
    }
    ASSERT_TRUE(setup(*rig));
    ASSERT_TRUE(rig->state.replay);
    EXPECT_EQ(rig->state.replay->game, row.want);
    EXPECT_EQ(rig->state.replay->f1.has_value(), row.want == ReplayGame::f1);
    EXPECT_EQ(rig->state.replay->iracing.has_value(), row.want == ReplayGame::iracing);
  }
}

TEST(replay_setup, marks_the_game_running_and_writes_replay_started) {
  auto rig = make_rig(2.0);
  write_recording(rig->tmp / "shm.ktf", {{0.0, lmu::testing::lmu_encode_image({})}});
  ASSERT_TRUE(setup(*rig));

  const LiveStatus status = live_status_snapshot(*rig->folder->status);
  EXPECT_TRUE(status.game_running);
  EXPECT_EQ(status.game_exe, "replay of " + rig->tmp.path().string());
  EXPECT_TRUE(status.shm_connected);
  EXPECT_TRUE(status.shm_synced);
  ASSERT_EQ(status.recent_events.size(), 1u);
  const TimelineLine& started = status.recent_events.back();
  EXPECT_EQ(started.event, "replay_started");
  // Asserted before the next line follows the pointer, which is null when the key is absent.
  ASSERT_NE(started.data.find("recording"), nullptr);
  EXPECT_EQ(started.data.find("recording")->text, rig->tmp.path().string());
  ASSERT_NE(started.data.find("speed"), nullptr);
  EXPECT_EQ(started.data.find("speed")->floating, 2.0);

  // The Le Mans Ultimate image is decoded under the shared 100 ms gate.
  ASSERT_TRUE(replay_pass(rig->state, *rig->folder, rig->config));
  EXPECT_EQ(rig->state.frames, 1u);
  EXPECT_TRUE(rig->state.last_tick.has_value());
}

TEST(replay_setup, fails_naming_shm_ktf_when_the_folder_has_no_recording) {
  auto rig = make_rig();
  auto r = setup(*rig);
  ASSERT_FALSE(r);
  // The error names the first choice, shm.ktf, although any of the three files would have done.
  EXPECT_EQ(r.error(), "replay: no shm.ktf: No such file or directory");
  EXPECT_FALSE(rig->state.replay);
  // A failed setup must not leave the status claiming that a game runs.
  EXPECT_FALSE(live_status_snapshot(*rig->folder->status).game_running);
}

TEST(replay_pass, an_f1_recording_shows_as_the_f1_link_not_as_shared_memory) {
  auto rig = make_rig();
  write_recording(rig->tmp / "f1.ktf", f1_records({0.0, 0.05}));
  ASSERT_TRUE(setup(*rig));
  LiveStatus status = live_status_snapshot(*rig->folder->status);
  EXPECT_FALSE(status.shm_connected);
  EXPECT_FALSE(status.shm_synced);
  // Still empty after setup: the F1 link appears only once a pass has applied a datagram.
  EXPECT_FALSE(status.f1);

  ASSERT_TRUE(replay_pass(rig->state, *rig->folder, rig->config));
  status = live_status_snapshot(*rig->folder->status);
  EXPECT_FALSE(status.shm_connected);
  ASSERT_TRUE(status.f1);
  EXPECT_TRUE(status.f1->connected);
}

TEST(replay_pass, replays_every_frame_then_finishes_and_idles) {
  auto rig = make_rig();
  // Five records in all: three datagrams, a reset and an image too short to decode. They take five
  // passes, and a sixth finds the end.
  std::vector<Record> records = f1_records({0.0, 0.05});
  records.push_back({0.07, {}});                                         // the game went away
  records.push_back({0.1, {std::byte{1}, std::byte{2}, std::byte{3}}});  // no datagram
  records.push_back({0.2, f1_datagram(0.2)});
  write_recording(rig->tmp / "f1.ktf", records);
  ASSERT_TRUE(setup(*rig));

  ASSERT_TRUE(replay_pass(rig->state, *rig->folder, rig->config));
  EXPECT_FLOAT_EQ(rig->state.replay->f1->session_time_s, 0.0f);
  ASSERT_TRUE(replay_pass(rig->state, *rig->folder, rig->config));
  EXPECT_FLOAT_EQ(rig->state.replay->f1->session_time_s, 0.05f);
  ASSERT_TRUE(replay_pass(rig->state, *rig->folder, rig->config));  // the reset
  // Still 2 after three passes, because a reset is not a frame.
  EXPECT_EQ(rig->state.frames, 2u);
  ASSERT_TRUE(replay_pass(rig->state, *rig->folder, rig->config));  // skipped, still counted
  // Unchanged from the second frame: the undecodable image raises the frame count but leaves the
  // F1 state alone.
  EXPECT_FLOAT_EQ(rig->state.replay->f1->session_time_s, 0.05f);
  ASSERT_TRUE(replay_pass(rig->state, *rig->folder, rig->config));
  EXPECT_FLOAT_EQ(rig->state.replay->f1->session_time_s, 0.2f);
  EXPECT_EQ(rig->state.frames, 4u);
  // The last record does not end the replay; only the next pass, which finds nothing more to read,
  // does.
  EXPECT_TRUE(live_status_snapshot(*rig->folder->status).game_running);

  ASSERT_TRUE(replay_pass(rig->state, *rig->folder, rig->config));  // the end
  EXPECT_TRUE(rig->state.replay->finished);
  EXPECT_FALSE(rig->state.replay->reader) << "the recording is closed";
  EXPECT_FALSE(live_status_snapshot(*rig->folder->status).game_running);
  EXPECT_EQ(events_of(*rig), (std::vector<std::string>{"replay_started", "replay_finished"}));

  const auto before = std::chrono::steady_clock::now();
  ASSERT_TRUE(replay_pass(rig->state, *rig->folder, rig->config));
  const double idle_s = seconds_of(std::chrono::steady_clock::now() - before);
  // A finished replay sleeps about 0.1 s in each pass, so the caller's loop does not spin. The
  // upper bound is wide to allow for a busy machine.
  EXPECT_GE(idle_s, 0.09);
  EXPECT_LT(idle_s, 0.5);
  EXPECT_EQ(rig->state.frames, 4u);
  EXPECT_EQ(events_of(*rig).size(), 2u) << "replay_finished is written once";
}

TEST(replay_pass, a_damaged_recording_ends_the_replay_with_the_readers_error) {
  auto rig = make_rig();
  {
    // Written without KtfWriter, to get a record order it is not asked for elsewhere in these
    // tests. The enclosing block destroys the file object before setup opens the recording.
    auto file = lz4_file_create(rig->tmp / "f1.ktf");
    ASSERT_TRUE(file);
    // A delta record (kind 1) of 3 bytes before any key frame.
    const std::byte header[13] = {std::byte{0}, std::byte{0}, std::byte{0}, std::byte{0},
                                  std::byte{0}, std::byte{0}, std::byte{0}, std::byte{0},
                                  std::byte{1}, std::byte{3}, std::byte{0}, std::byte{0},
                                  std::byte{0}};
    ASSERT_TRUE(file->write(std::span<const std::byte>(header)));
    ASSERT_TRUE(file->write(std::string_view("abc")));
    ASSERT_TRUE(file->finish());
  }
  // Setup accepts the file; the bad record shows only when the first pass reads it.
  ASSERT_TRUE(setup(*rig));
  auto r = replay_pass(rig->state, *rig->folder, rig->config);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "delta without key frame");
}

TEST(replay_pass, paces_frames_by_speed_and_sleeps_at_most_half_a_second) {
  struct Row {
    double speed;
    double second_frame_s;
    double min_wait_s;
    double max_wait_s;
  };
  // A frame is due at its time divided by the speed: 0.3 / 2 = 0.15 s and 60 / 1000 = 0.06 s. The
  // lower bounds sit just under the expected wait, the upper ones leave room for slow scheduling.
  const Row rows[] = {
      {2.0, 0.3, 0.13, 0.45},     // due 0.15 s after the start
      {1000.0, 60.0, 0.05, 0.4},  // a 60 s gap at speed 1000 is 60 ms
      {1.0, 60.0, 0.45, 0.9},     // a 60 s gap waits 0.5 s in one pass
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.speed);
    auto rig = make_rig(row.speed);
    write_recording(rig->tmp / "f1.ktf", f1_records({0.0, row.second_frame_s}));
    // The second frame is due on the replay's clock, which starts before the
    // first pass: however long that pass took, the frame comes no earlier.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(setup(*rig));
    ASSERT_TRUE(replay_pass(rig->state, *rig->folder, rig->config));

    const auto before = std::chrono::steady_clock::now();
    ASSERT_TRUE(replay_pass(rig->state, *rig->folder, rig->config));
    const auto after = std::chrono::steady_clock::now();
    // The lower bound counts from before setup and the upper one only over the second pass. A slow
    // setup or first pass uses up part of the wait and must not fail either check.
    EXPECT_GE(seconds_of(after - started), row.min_wait_s);
    EXPECT_LT(seconds_of(after - before), row.max_wait_s);
    // Holds for the 60 s gap at speed 1 too: after the capped wait of 0.5 s the frame is handled
    // in the same pass, long before it is due.
    EXPECT_EQ(rig->state.frames, 2u) << "an early frame is processed after the wait";
  }
}

std::vector<std::byte> wav_bytes(std::size_t size) {
  std::vector<std::byte> bytes(size, std::byte{0});
  const char riff[] = "RIFF";
  // Stops after four characters, so the string's closing zero is not written.
  for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = std::byte(riff[i]);
  return bytes;
}

TEST(replay_pass, injects_presses_and_queues_only_takes_with_audio) {
  auto rig = make_rig();
  const std::vector<std::byte> wav = wav_bytes(32'044);  // 1.0 s of 16 kHz 16-bit mono
  {
    // The enclosing block closes the stream, so all bytes are in the file before the replay reads
    // it.
    std::ofstream out(rig->tmp / "question.wav", std::ios::binary);
    out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  }
  // Collects each state the page hook is given; one press and one release should add exactly two.
  std::vector<PttState> told;
  rig->config.ptt = PttWorkerConfig{};
  rig->config.ptt->page_hook = [&](const PttState& s) {
    // The live status is free while the pages are told.
    (void)live_status_snapshot(*rig->folder->status);
    told.push_back(s);
  };
  // The times test both edges. The press at 12 starts on a frame at exactly 12.0, and its end at
  // 15 is noticed at 15.2. The press at 40 is noticed at 40.5 and ends at exactly 41.0. The frame
  // at 42.0 is never reached.
  write_recording(rig->tmp / "f1.ktf",
                  f1_records({0.0, 11.9, 12.0, 14.0, 15.2, 39.0, 40.5, 41.0, 42.0}));
  ASSERT_TRUE(setup(
      *rig, replay_presses_parse("12-15=" + (rig->tmp / "question.wav").string() + ", 40-41")));
  auto pass = [&] { ASSERT_TRUE(replay_pass(rig->state, *rig->folder, rig->config)); };

  pass();  // 0.0
  pass();  // 11.9
  EXPECT_FALSE(ptt_of(*rig).listening);
  EXPECT_TRUE(told.empty());

  pass();  // 12.0: pressed
  EXPECT_TRUE(ptt_of(*rig).listening);
  // Counts presses and releases alike, so the two presses of this test take it from 1 to 4.
  EXPECT_EQ(ptt_of(*rig).changes, 1u);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(told.back().listening);

  pass();  // 14.0
  EXPECT_TRUE(ptt_of(*rig).listening);

  pass();  // 15.2: released with the file's bytes
  PttState ptt = ptt_of(*rig);
  EXPECT_FALSE(ptt.listening);
  EXPECT_EQ(ptt.changes, 2u);
  ASSERT_TRUE(ptt.last);
  EXPECT_EQ(ptt.last->ended, "silence");
  EXPECT_TRUE(ptt.last->speech);
  // 32'044 bytes less a 44-byte header leave 32'000, which is one second at 32'000 bytes per
  // second. The 3 s between press and release do not matter.
  EXPECT_FLOAT_EQ(ptt.last->seconds, 1.0f);
  ASSERT_EQ(told.size(), 2u);
  EXPECT_FALSE(told.back().listening);
  {
    // Held only inside this block, since the passes below work on the same queue and a std::mutex
    // must not be locked twice by one thread.
    std::lock_guard<std::mutex> lock(rig->folder->ptt_takes_mutex);
    ASSERT_EQ(rig->folder->ptt_takes.size(), 1u);
    // The file's bytes reach the queue unchanged, header included.
    EXPECT_EQ(rig->folder->ptt_takes.front().clip, wav);
  }

  pass();  // 39.0
  pass();  // 40.5: pressed; the last take is cleared
  EXPECT_TRUE(ptt_of(*rig).listening);
  EXPECT_FALSE(ptt_of(*rig).last);
  pass();  // 41.0: released without audio
  ptt = ptt_of(*rig);
  EXPECT_FALSE(ptt.listening);
  ASSERT_TRUE(ptt.last);
  EXPECT_EQ(ptt.last->ended, "no speech");
  EXPECT_FALSE(ptt.last->speech);
  EXPECT_EQ(ptt.last->seconds, 0.0f);
  EXPECT_EQ(ptt.changes, 4u);
  EXPECT_EQ(told.size(), 4u);
  std::lock_guard<std::mutex> lock(rig->folder->ptt_takes_mutex);
  EXPECT_EQ(rig->folder->ptt_takes.size(), 1u) << "a take without audio is not queued";
}

TEST(replay_pass, a_press_already_over_is_pressed_and_released_at_one_image) {
  auto rig = make_rig();  // no push-to-talk settings: nobody is told
  // The press from 1 to 2 falls wholly between the two frames, so the one at 5.0 is the first to
  // see both its start and its end.
  write_recording(rig->tmp / "f1.ktf", f1_records({0.0, 5.0}));
  ASSERT_TRUE(setup(*rig, replay_presses_parse("1-2=" + (rig->tmp / "missing.wav").string())));
  ASSERT_TRUE(replay_pass(rig->state, *rig->folder, rig->config));
  ASSERT_TRUE(replay_pass(rig->state, *rig->folder, rig->config));

  const PttState ptt = ptt_of(*rig);
  EXPECT_FALSE(ptt.listening);
  // Both changes are counted although listening is false again by the time the pass returns.
  EXPECT_EQ(ptt.changes, 2u);
  ASSERT_TRUE(ptt.last);
  EXPECT_EQ(ptt.last->ended, "no speech") << "an unreadable file gives no audio";
  // No press may stay active, or a later frame would release it a second time.
  EXPECT_FALSE(rig->state.replay->press);
  std::lock_guard<std::mutex> lock(rig->folder->ptt_takes_mutex);
  EXPECT_TRUE(rig->folder->ptt_takes.empty());
}

TEST(ptt_finish_take, keeps_the_take_and_collects_the_lines_heard) {
  const auto pressed = std::chrono::steady_clock::now();
  const auto now = pressed + 4s;
  PttState state;
  state.listening = true;
  state.changes = 7;
  // A line counts as heard if it overlaps the time from press to release. The first ended 1 s
  // before the press and the last begins exactly at the release, so both are left out.
  state.on_air = {
      {pressed - 10s, pressed - 1s, "over before the press"},
      {pressed - 2s, pressed + 1250ms, "on air at the press"},
      {pressed + 2s, pressed + 6s, "began during the take"},
      {now, now + 3s, "began at the release"},
  };
  state.waiting = {{3, "waiting line"}};

  // 48'044 bytes less the 44-byte header are 48'000, or 1.5 s at 32'000 bytes per second; the 4 s
  // from press to release are not used.
  PttTake take = ptt_finish_take(state, pressed, wav_bytes(32'044 + 16'000), now);
  EXPECT_EQ(take.ended, "silence");
  EXPECT_TRUE(take.speech);
  EXPECT_FLOAT_EQ(take.seconds, 1.5f);
  ASSERT_EQ(take.heard.size(), 2u);
  EXPECT_EQ(take.heard[0].text, "on air at the press");
  // Times are relative to the press, so a line that was already on air starts below zero.
  EXPECT_DOUBLE_EQ(take.heard[0].from_s, -2.0);
  EXPECT_DOUBLE_EQ(take.heard[0].to_s, 1.3);  // 1.25 rounds away from zero
  EXPECT_EQ(take.heard[1].text, "began during the take");
  // Not cut at the release: the line runs on to 6 s although the take ended at 4 s.
  EXPECT_DOUBLE_EQ(take.heard[1].to_s, 6.0);
  ASSERT_EQ(take.waiting.size(), 1u);
  EXPECT_EQ(take.waiting[0].seq, 3u);
  EXPECT_EQ(take.waiting[0].text, "waiting line");

  EXPECT_FALSE(state.listening);
  EXPECT_EQ(state.changes, 8u);
  // The waiting lines now belong to the take, so the state must not offer them again.
  EXPECT_TRUE(state.waiting.empty());
  EXPECT_EQ(state.on_air.size(), 4u) << "the lines stay on air";
  ASSERT_TRUE(state.last);
  EXPECT_EQ(state.last->ended, "silence");
  EXPECT_FLOAT_EQ(state.last->seconds, 1.5f);
}

TEST(ptt_finish_take, gives_the_length_of_short_and_missing_clips) {
  struct Row {
    std::optional<std::size_t> bytes;
    float seconds;
    std::string ended;
  };
  // 43 bytes is the edge to keep in mind: subtracting the 44-byte header from an unsigned size
  // would wrap to a huge length, so anything up to 44 bytes has to give 0 s.
  const Row rows[] = {
      {32'044, 1.0f, "silence"},
      {44, 0.0f, "silence"},
      {43, 0.0f, "silence"},  // shorter than a header
      {std::nullopt, 0.0f, "no speech"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.bytes ? *row.bytes : 0);
    PttState state;
    std::optional<std::vector<std::byte>> clip;
    // All zeros, without even a RIFF tag: the presence of a clip alone decides between "silence"
    // and "no speech".
    if (row.bytes) clip = std::vector<std::byte>(*row.bytes);
    const PttTake take = ptt_finish_take(state, std::chrono::steady_clock::now(), clip);
    EXPECT_EQ(take.seconds, row.seconds);
    EXPECT_EQ(take.ended, row.ended);
    EXPECT_EQ(!take.clip.empty(), row.bytes.has_value());
    ASSERT_TRUE(state.last);
    // The state's copy of the take must agree with the returned one, including for a clip too
    // short to hold sound.
    EXPECT_EQ(state.last->speech, row.bytes.has_value());
  }
}

}  // namespace
}  // namespace wendivalo::collector

/*
 * Checks the collection loop in three ways. The step tests call lmu_image_step and loop_periodic
 * with chosen time points, so limits such as 100 ms are met exactly and without sleeping. The
 * loop_pass tests attach to real POSIX shared memory and semaphores, which PluginMapping and
 * PluginEvent create under names of their own. The last test runs the whole loop on a thread.
 * Results are read from the loop state, the live status, and shm.ktf, which is read back after the
 * loop has ended it.
 */
#include "collector/loop/collection_loop.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "base/files.h"
#include "base/json_writer.h"
#include "collector/loop/collector_tick.h"
#include "collector/recording/ktf_reader.h"
#include "collector/server/feature_fetch.h"
#include "collector/server/one_shot_channel.h"
#include "collector/status/app_log.h"
#include "collector/status/file_errors.h"
#include "collector/testing/temp_folder.h"
#include "collector/tests/lz4_tool.h"
#include "lmu/image_layout.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;
using std::chrono::milliseconds;
using std::chrono::seconds;
using testing::TempFolder;

// Names of this process's own objects, so parallel runs never meet the game's
// or each other's.
LmuShmNames unique_names() {
  // Tells the objects of one process apart; the process id does so between processes.
  static int counter = 0;
  const std::string prefix =
      "wendivalo-loop-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-";
  // Filled by position, so the order must follow the members of LmuShmNames. The names carry no
  // leading slash; PluginMapping and PluginEvent add the one POSIX names use.
  return {prefix + "LMU_Data", prefix + "LMU_Data_HoldEvent", prefix + "LMU_Data_DataEvent",
          prefix + "LMU_SharedMemoryLockData", prefix + "LMU_SharedMemoryLockEvent"};
}

// A byte 100 into the second telemetry block, that of car 1. kPlayerByte is the same offset in the
// block of car 0.
constexpr std::size_t kOtherCarByte = lmu::kTelemetryAt + lmu::kTelemetrySize + 100;
constexpr std::size_t kPlayerByte = lmu::kTelemetryAt + 100;

// An image with the given notable event codes; the player is car 0 and car 1
// carries telemetry that a recording must not keep.
std::vector<std::byte> lmu_image(std::initializer_list<std::uint32_t> events,
                                 std::uint8_t player_mark = 1) {
  // Starts as all zeros, so only the bytes set below carry content.
  std::vector<std::byte> image(lmu::kImageSize);
  std::uint32_t codes[lmu::kEventCount];
  for (std::uint32_t& c : codes) c = 16;  // the empty list
  std::size_t i = 0;
  // Writes without a bounds check: a test may pass at most lmu::kEventCount codes.
  for (std::uint32_t e : events) codes[i++] = e;
  std::memcpy(image.data() + lmu::kEventsAt, codes, sizeof codes);
  image[lmu::kPlayerIndexAt] = std::byte{0};
  // Lets a test make images that differ while their event lists stay equal. The mark must not be 0
  // where a test checks that the player's data survived scrubbing.
  image[kPlayerByte] = std::byte{player_mark};
  image[kOtherCarByte] = std::byte{0x5A};
  return image;
}

constexpr std::uint32_t kStartSession = 6;  // a notable event

// A shared-memory object as the plug-in creates it; unlinked at the end.
class PluginMapping {
 public:
  PluginMapping(std::string name, std::span<const std::byte> content)
      : name_("/" + std::move(name)) {
    // O_EXCL makes a name that already exists fail the test instead of silently sharing the
    // object.
    fd_ = ::shm_open(name_.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    EXPECT_GE(fd_, 0) << std::strerror(errno);
    EXPECT_EQ(::ftruncate(fd_, static_cast<off_t>(content.size())), 0);
    write(content);
  }
  PluginMapping(const PluginMapping&) = delete;
  PluginMapping& operator=(const PluginMapping&) = delete;
  ~PluginMapping() {
    ::close(fd_);
    ::shm_unlink(name_.c_str());
  }
  void write(std::span<const std::byte> content) {
    EXPECT_EQ(::pwrite(fd_, content.data(), content.size(), 0),
              static_cast<ssize_t>(content.size()));
  }

 private:
  std::string name_;
  int fd_ = -1;
};

// A named semaphore as the plug-in creates its events; unlinked at the end.
class PluginEvent {
 public:
  explicit PluginEvent(std::string name) : name_("/" + std::move(name)) {
    // Starts at count 0, so a wait blocks until set() is called.
    sem_ = ::sem_open(name_.c_str(), O_CREAT | O_EXCL, 0600, 0);
    EXPECT_NE(sem_, SEM_FAILED) << std::strerror(errno);
  }
  PluginEvent(const PluginEvent&) = delete;
  PluginEvent& operator=(const PluginEvent&) = delete;
  ~PluginEvent() {
    ::sem_close(sem_);
    ::sem_unlink(name_.c_str());
  }
  // Raises the count by one, which lets one wait through; a second wait needs another call.
  void set() { ::sem_post(sem_); }

 private:
  std::string name_;
  sem_t* sem_ = SEM_FAILED;
};

// A run's folder; without `path` the run records nothing.
std::shared_ptr<SessionFolder> run_folder(std::optional<std::filesystem::path> path) {
  auto folder = std::make_shared<SessionFolder>();
  folder->path = path;
  // Recording times count from here, so a step at `start` plus 1 s is stamped 1,000,000 µs. Lying
  // 5 s back, it also keeps such steps from being in the future.
  folder->start = LoopClock::now() - seconds(5);
  folder->status = std::make_shared<SharedLiveStatus>();
  // A fixed time, from which loop_setup's session id "1700000000" can be expected word for word.
  folder->started_unix = 1'700'000'000;
  if (path) {
    auto timeline = TimelineWriter::create(*path / "timeline.jsonl");
    EXPECT_TRUE(timeline) << timeline.error();
    folder->timeline = std::move(*timeline);
  }
  return folder;
}

// Turns both the Le Mans Ultimate and the F1 sign of a session on or off together, so no leftover
// of one can hold the verdict.
void set_in_session(SessionFolder& folder, bool on) {
  folder.status->with([&](LiveStatus& s) {
    if (on) {
      s.game_state = std::make_shared<const json::Value>(
          json::make_object({{"MultiStintState", json::make_text("DRIVING")}}));
      s.f1 = F1Link{};
      s.f1->in_session = true;
    } else {
      s.game_state.reset();
      s.f1.reset();
    }
  });
}

void set_game_running(SessionFolder& folder, bool on) {
  folder.status->with([&](LiveStatus& s) { s.game_running = on; });
}

std::vector<std::string> event_names(const SessionFolder& folder) {
  std::vector<std::string> names;
  // Reads the events from the live status and not from timeline.jsonl, so this also works for a
  // run without a folder.
  for (const TimelineLine& line : live_status_snapshot(*folder.status).recent_events)
    names.push_back(line.event);
  return names;
}

// The pointers lead into `status`, which must outlive them. A snapshot made inside the call serves
// only until the end of that expression.
std::vector<const TimelineLine*> events_named(const LiveStatus& status, const std::string& name) {
  std::vector<const TimelineLine*> found;
  for (const TimelineLine& line : status.recent_events)
    if (line.event == name) found.push_back(&line);
  return found;
}

// Collects frames up to the end of the recording. A read error fails the test but still returns
// the frames before it.
std::vector<KtfFrame> read_recording(const std::filesystem::path& path) {
  std::vector<KtfFrame> frames;
  auto reader = ktf_reader_open(path);
  EXPECT_TRUE(reader) << reader.error();
  if (!reader) return frames;
  for (;;) {
    auto frame = ktf_next_frame(*reader);
    EXPECT_TRUE(frame) << frame.error();
    if (!frame || !*frame) break;
    frames.push_back(std::move(**frame));
  }
  return frames;
}

// Works for images and resets alike, since each kind of frame has `time_us`.
std::uint64_t frame_time(const KtfFrame& frame) {
  return std::visit([](const auto& f) { return f.time_us; }, frame);
}

CollectorConfig config_with(const LmuShmNames& names, bool sync) {
  CollectorConfig config;
  config.lmu_names = names;
  config.lmu_sync = sync;
  return config;
}

TEST(loop_setup, starts_held_and_lets_the_first_pass_attach_at_once) {
  TempFolder tmp;
  auto folder = run_folder(tmp.path());
  auto state = loop_setup(folder, CollectorConfig{});
  ASSERT_TRUE(state) << state.error();
  EXPECT_FALSE(state->shm_writer);
  EXPECT_FALSE(std::filesystem::exists(tmp / "shm.ktf")) << "no recording before an image";
  // The session id is the run's start in Unix seconds, written as text.
  EXPECT_EQ(state->engine.session_id, "1700000000");
  EXPECT_FALSE(state->recording_on);
  EXPECT_FALSE(state->seen_image);
  EXPECT_FALSE(state->last_tick);
  // The last attempt is set a second back, which satisfies the wait between attempts, so the first
  // pass need not wait.
  EXPECT_EQ(whole_seconds(state->lmu_last_attempt, LoopClock::now()), 1);
}

// A run that never reads Le Mans Ultimate, or reads it only outside a
// session, writes no shm.ktf; the first image recorded makes it.
TEST(recording_decision, creates_shm_ktf_with_the_first_image_it_records) {
  TempFolder tmp;
  auto folder = run_folder(tmp.path());
  auto state = loop_setup(folder, CollectorConfig{});
  ASSERT_TRUE(state) << state.error();
  const LoopClock::time_point t0 = folder->start + seconds(1);
  state->image = lmu_image({});
  ASSERT_TRUE(lmu_image_step(*state, *folder, t0));  // held: not in a session
  // Two seconds on, the periodic work is due as well; it must cope with having no writer yet.
  ASSERT_TRUE(loop_periodic(*state, *folder, t0 + seconds(2)));
  EXPECT_FALSE(std::filesystem::exists(tmp / "shm.ktf"));

  set_in_session(*folder, true);
  state->image = lmu_image({}, 2);
  // 300 ms later because a verdict is kept for 250 ms; an earlier image would still be held by the
  // first one.
  ASSERT_TRUE(lmu_image_step(*state, *folder, t0 + milliseconds(300)));
  EXPECT_TRUE(std::filesystem::exists(tmp / "shm.ktf"));
  ASSERT_TRUE(loop_end(*state));
  EXPECT_EQ(read_recording(tmp / "shm.ktf").size(), 1u);

  // The second run never gets an image, so neither its periodic work nor its end may create the
  // file.
  TempFolder other;
  auto quiet = run_folder(other.path());
  auto never = loop_setup(quiet, CollectorConfig{});
  ASSERT_TRUE(never) << never.error();
  ASSERT_TRUE(loop_periodic(*never, *quiet, LoopClock::now() + seconds(2)));
  ASSERT_TRUE(loop_end(*never));
  EXPECT_FALSE(std::filesystem::exists(other / "shm.ktf"));
}

TEST(recording_decision, fails_with_the_file_name_when_shm_ktf_cannot_be_created) {
  TempFolder tmp;
  auto folder = run_folder(std::nullopt);
  // Set after run_folder, which would otherwise fail on its own timeline in a folder that does not
  // exist. This way the first file to fail is shm.ktf.
  folder->path = tmp / "gone";
  set_in_session(*folder, true);
  auto state = loop_setup(folder, CollectorConfig{});
  ASSERT_TRUE(state) << state.error();
  state->image = lmu_image({});
  // Setup succeeded above even with the missing folder, because the file is only created by the
  // first image to record.
  auto stepped = lmu_image_step(*state, *folder, folder->start + seconds(1));
  ASSERT_FALSE(stepped);
  EXPECT_EQ(stepped.error(), file_error_creating_name("shm.ktf", "No such file or directory"));
}

TEST(lmu_image_step, without_a_folder_records_nothing_and_still_decodes) {
  auto folder = run_folder(std::nullopt);
  set_in_session(*folder, true);
  auto state = loop_setup(folder, CollectorConfig{});
  ASSERT_TRUE(state) << state.error();
  EXPECT_FALSE(state->shm_writer);

  const LoopClock::time_point t0 = folder->start + seconds(1);
  const struct {
    milliseconds at;
    // Whether the engineer's gate opens. It closes for less than 100 ms since the last step: the
    // image at 40 ms is counted but not stepped, and the one at exactly 100 ms is.
    bool ticks;
  } rows[] = {{milliseconds(0), true}, {milliseconds(40), false}, {milliseconds(100), true}};
  std::uint64_t frames = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.at.count());
    state->image = lmu_image({});
    const std::optional<LoopClock::time_point> tick_before = state->last_tick;
    ASSERT_TRUE(lmu_image_step(*state, *folder, t0 + row.at));
    EXPECT_EQ(state->frames, ++frames);
    // For a closed gate the old time must remain; moving it would push the next step back.
    EXPECT_EQ(state->last_tick, row.ticks ? std::optional(t0 + row.at) : tick_before);
  }
  EXPECT_FALSE(state->in_session_checked) << "no verdict is taken without a recording";
  EXPECT_TRUE(event_names(*folder).empty());
  EXPECT_FALSE(folder->has_frames.load());
}

TEST(recording_decision, records_one_image_per_100_ms_plus_changed_ones_scrubbed) {
  TempFolder tmp;
  auto folder = run_folder(tmp.path());
  set_in_session(*folder, true);
  auto state = loop_setup(folder, CollectorConfig{});
  ASSERT_TRUE(state) << state.error();

  const LoopClock::time_point t0 = folder->start + seconds(1);
  // One image with its offset from t0, whether it must reach the file, and the periodic schedule's
  // time after it.
  struct Row {
    int at_ms;
    std::vector<std::byte> image;
    bool recorded;
    std::uint64_t last_recorded_us;
  };
  const Row rows[] = {
      {0, lmu_image({}), true, 1'000'000},
      {40, lmu_image({}, 2), false, 1'000'000},  // unchanged event list, inside the window
      {60, lmu_image({kStartSession}, 3), true, 1'000'000},  // a new event: recorded, schedule kept
      {90, lmu_image({kStartSession}, 4), false, 1'000'000},
      {100, lmu_image({kStartSession}, 5), true, 1'100'000},  // the periodic image is due
  };
  std::vector<std::uint64_t> want_times;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.at_ms);
    state->image = row.image;
    ASSERT_TRUE(lmu_image_step(*state, *folder, t0 + milliseconds(row.at_ms)));
    // An image recorded for its events must not move the schedule. The one at 60 ms leaves
    // 1,000,000, so the next periodic image is due at 100 ms and not at 160 ms.
    EXPECT_EQ(state->last_recorded_us, row.last_recorded_us);
    EXPECT_TRUE(state->seen_image);
    // The times expected in the file are 1,000,000, 1,060,000 and 1,100,000 µs.
    if (row.recorded) want_times.push_back(1'000'000 + 1000 * static_cast<std::uint64_t>(row.at_ms));
  }
  EXPECT_EQ(state->frames, 5u);
  // The gate opened at 0 and at 100 ms. The images at 40, 60 and 90 ms were too early to step,
  // though one of them was recorded.
  EXPECT_EQ(state->last_tick, t0 + milliseconds(100));
  EXPECT_TRUE(folder->has_frames.load());
  EXPECT_EQ(event_names(*folder), std::vector<std::string>{"recording_resumed"});
  // Ends the recording first, so that the whole file can be read back.
  ASSERT_TRUE(loop_end(*state));

  const std::vector<KtfFrame> frames = read_recording(tmp / "shm.ktf");
  ASSERT_EQ(frames.size(), want_times.size());
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(frame_time(frames[i]), want_times[i]);
    ASSERT_TRUE(std::holds_alternative<KtfImage>(frames[i]));
    const std::vector<std::byte>& bytes = std::get<KtfImage>(frames[i]).bytes;
    ASSERT_EQ(bytes.size(), lmu::kImageSize);
    EXPECT_EQ(bytes[kOtherCarByte], std::byte{0}) << "another car's telemetry was stored";
    // Only the other car's bytes are blanked; each player mark in the rows is non-zero, so a zero
    // here would mean that too much was removed.
    EXPECT_NE(bytes[kPlayerByte], std::byte{0});
  }
}

// Follows the verdict through its 250 ms of validity. It is taken at 0, 300, 600 and 900 ms, while
// the images at 100 and 400 ms use the one before.
TEST(recording_decision, marks_each_change_of_the_verdict_but_not_the_first_false_one) {
  TempFolder tmp;
  auto folder = run_folder(tmp.path());
  auto state = loop_setup(folder, CollectorConfig{});
  ASSERT_TRUE(state) << state.error();
  const LoopClock::time_point t0 = folder->start + seconds(1);

  struct Row {
    int at_ms;
    bool in_session;
    bool recording_on;
    std::vector<std::string> events;
  };
  const std::vector<Row> rows = {
      {0, false, false, {}},  // the first verdict is false, as the loop starts
      {100, true, false, {}},  // the verdict is kept for 250 ms
      {300, true, true, {"recording_resumed"}},
      {400, false, true, {"recording_resumed"}},
      {600, false, false, {"recording_resumed", "recording_held"}},
      {900, false, false, {"recording_resumed", "recording_held"}},
  };
  std::uint8_t mark = 1;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.at_ms);
    set_in_session(*folder, row.in_session);
    // A new mark each time makes every image differ from the last one, so the verdict decides here
    // and not an unchanged image.
    state->image = lmu_image({}, mark++);
    ASSERT_TRUE(lmu_image_step(*state, *folder, t0 + milliseconds(row.at_ms)));
    EXPECT_EQ(state->recording_on, row.recording_on);
    EXPECT_EQ(event_names(*folder), row.events);
    if (row.at_ms == 0) {
      EXPECT_FALSE(state->seen_image) << "a held image is not seen";
    }
  }
  ASSERT_TRUE(loop_end(*state));
  const std::vector<KtfFrame> frames = read_recording(tmp / "shm.ktf");
  // Recorded are the images at 300 and 400 ms. The second came after the session had ended but
  // while the true verdict still held.
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frame_time(frames[0]), 1'300'000u);
  EXPECT_EQ(frame_time(frames[1]), 1'400'000u);
}

TEST(recording_decision, records_a_short_image_without_decoding_it) {
  TempFolder tmp;
  auto folder = run_folder(tmp.path());
  set_in_session(*folder, true);
  auto state = loop_setup(folder, CollectorConfig{});
  ASSERT_TRUE(state) << state.error();
  // Shorter than the known layout, so there is no telemetry block to blank: the file must hold
  // these 4,096 bytes as they are.
  state->image.assign(4096, std::byte{7});
  ASSERT_TRUE(lmu_image_step(*state, *folder, folder->start + seconds(1)));
  // The frame counter covers images of any size, not only those with the full layout.
  EXPECT_EQ(state->frames, 1u);
  ASSERT_TRUE(loop_end(*state));
  const std::vector<KtfFrame> frames = read_recording(tmp / "shm.ktf");
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(std::get<KtfImage>(frames[0]).bytes, std::vector<std::byte>(4096, std::byte{7}));
}

TEST(loop_pass, attaches_without_sync_and_copies_without_events) {
  TempFolder tmp;
  auto folder = run_folder(tmp.path());
  const LmuShmNames names = unique_names();
  PluginMapping data(names.data, lmu_image({}));
  // The plug-in publishes its events, but the setting says not to use them.
  PluginEvent hold(names.hold_event), ready(names.data_event);
  const CollectorConfig config = config_with(names, false);
  // Without this flag a pass makes no attempt to attach.
  set_game_running(*folder, true);
  auto state = loop_setup(folder, config);
  ASSERT_TRUE(state) << state.error();

  // The first pass only attaches and the next one copies. The frame counts of 0 and 1 below rely
  // on this split.
  ASSERT_TRUE(loop_pass(*state, *folder, config));
  ASSERT_TRUE(state->lmu);
  EXPECT_FALSE(state->lmu->events);
  const LiveStatus status = live_status_snapshot(*folder->status);
  EXPECT_TRUE(status.shm_connected);
  EXPECT_FALSE(status.shm_synced);
  // At least, not exactly: the mapping may be larger than the image inside it. The expected event
  // text is therefore built from the published size.
  EXPECT_GE(status.shm_mapping_bytes, lmu::kImageSize);
  const auto connected = events_named(status, "shm_connected");
  ASSERT_EQ(connected.size(), 1u);
  EXPECT_EQ(json::write_compact(connected[0]->data),
            "{\"bytes\":" + std::to_string(status.shm_mapping_bytes) + ",\"synced\":false}");
  auto meta = base::read_file(tmp / "meta.json");
  ASSERT_TRUE(meta);
  EXPECT_NE(meta->find("\"shm_synced\": false"), std::string::npos) << *meta;
  EXPECT_EQ(state->frames, 0u) << "the attaching pass copies nothing";

  ASSERT_TRUE(loop_pass(*state, *folder, config));
  EXPECT_EQ(state->frames, 1u);
  // The copy takes the whole mapping, not just the known layout.
  EXPECT_EQ(state->image.size(), status.shm_mapping_bytes);
  ASSERT_TRUE(loop_end(*state));
}

TEST(loop_pass, with_sync_copies_only_after_both_events) {
  TempFolder tmp;
  auto folder = run_folder(tmp.path());
  const LmuShmNames names = unique_names();
  PluginMapping data(names.data, lmu_image({}));
  // With sync the attachment also gets the lock's data and event, so the test provides the full
  // set of named objects.
  PluginMapping lock_data(names.lock_data, std::vector<std::byte>(8));
  PluginEvent hold(names.hold_event), ready(names.data_event), lock_event(names.lock_event);
  const CollectorConfig config = config_with(names, true);
  set_game_running(*folder, true);
  auto state = loop_setup(folder, config);
  ASSERT_TRUE(state) << state.error();

  ASSERT_TRUE(loop_pass(*state, *folder, config));
  ASSERT_TRUE(state->lmu);
  EXPECT_TRUE(live_status_snapshot(*folder->status).shm_synced);
  ASSERT_EQ(events_named(live_status_snapshot(*folder->status), "shm_connected").size(), 1u);
  EXPECT_EQ(json::write_compact(
                events_named(live_status_snapshot(*folder->status), "shm_connected")[0]->data),
            "{\"bytes\":" + std::to_string(state->lmu->data.size()) + ",\"synced\":true}");

  // Only one of the two events is set. The pass has to return without an error and without
  // counting a frame.
  hold.set();  // the data event never comes: the pass gives up
  ASSERT_TRUE(loop_pass(*state, *folder, config));
  EXPECT_EQ(state->frames, 0u);

  // Posted again, since a wait that succeeds uses up the count of a semaphore.
  hold.set();
  ready.set();
  ASSERT_TRUE(loop_pass(*state, *folder, config));
  EXPECT_EQ(state->frames, 1u);
  ASSERT_TRUE(loop_end(*state));
}

TEST(loop_pass, never_tries_to_attach_while_the_game_is_not_running) {
  auto folder = run_folder(std::nullopt);
  const LmuShmNames names = unique_names();
  // The shared memory is really there, so only the missing `game_running` can keep the loop from
  // attaching.
  PluginMapping data(names.data, lmu_image({}));
  const CollectorConfig config = config_with(names, false);
  auto state = loop_setup(folder, config);
  ASSERT_TRUE(state) << state.error();
  const LoopClock::time_point last_attempt = state->lmu_last_attempt;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(loop_pass(*state, *folder, config));
  EXPECT_FALSE(state->lmu);
  // The attempt time stays put even though the wait is already over, which shows that no attempt
  // was made, not just that one failed.
  EXPECT_EQ(state->lmu_last_attempt, last_attempt);
  EXPECT_FALSE(live_status_snapshot(*folder->status).shm_connected);
  EXPECT_TRUE(event_names(*folder).empty());
}

TEST(loop_pass, a_failed_attach_leaves_no_trace_and_waits_a_second) {
  auto folder = run_folder(std::nullopt);
  const CollectorConfig config = config_with(unique_names(), false);  // no such objects
  set_game_running(*folder, true);
  auto state = loop_setup(folder, config);
  ASSERT_TRUE(state) << state.error();
  // Taken before the pass, so a later `lmu_last_attempt` proves that this pass tried.
  const LoopClock::time_point before = LoopClock::now();
  ASSERT_TRUE(loop_pass(*state, *folder, config));
  EXPECT_FALSE(state->lmu);
  EXPECT_GE(state->lmu_last_attempt, before);
  const LoopClock::time_point attempt = state->lmu_last_attempt;
  // Follows at once, well inside the one-second wait. The time of the first attempt must stand, or
  // a missing plug-in would be looked for on every pass.
  ASSERT_TRUE(loop_pass(*state, *folder, config));
  EXPECT_EQ(state->lmu_last_attempt, attempt) << "tried again within the second";
  const LiveStatus status = live_status_snapshot(*folder->status);
  EXPECT_FALSE(status.shm_connected);
  EXPECT_TRUE(status.recent_events.empty());
}

TEST(loop_pass, losing_the_game_closes_the_link_once_and_a_new_attach_reconnects) {
  TempFolder tmp;
  auto folder = run_folder(tmp.path());
  const LmuShmNames names = unique_names();
  PluginMapping data(names.data, lmu_image({}));
  const CollectorConfig config = config_with(names, false);
  set_game_running(*folder, true);
  set_in_session(*folder, true);
  // Set so that the change to "closed" after the loss can be seen.
  folder->status->with([](LiveStatus& s) { s.driving = "driving"; });
  auto state = loop_setup(folder, config);
  ASSERT_TRUE(state) << state.error();

  ASSERT_TRUE(loop_pass(*state, *folder, config));  // attach
  ASSERT_TRUE(loop_pass(*state, *folder, config));  // first image, recorded
  ASSERT_EQ(state->frames, 1u);

  set_game_running(*folder, false);
  ASSERT_TRUE(loop_pass(*state, *folder, config));
  // A second pass after the loss must not report it again; exactly one "shm_lost" is expected
  // below.
  ASSERT_TRUE(loop_pass(*state, *folder, config));
  EXPECT_FALSE(state->lmu);
  LiveStatus status = live_status_snapshot(*folder->status);
  EXPECT_FALSE(status.shm_connected);
  EXPECT_EQ(status.driving, "closed");
  const auto lost = events_named(status, "shm_lost");
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_EQ(json::write_compact(lost[0]->data), "{\"reason\":\"game exited\"}");

  set_game_running(*folder, true);
  // Moves the last attempt back a second, which makes the new attach due without sleeping.
  state->lmu_last_attempt -= seconds(1);
  ASSERT_TRUE(loop_pass(*state, *folder, config));
  ASSERT_TRUE(state->lmu);
  status = live_status_snapshot(*folder->status);
  EXPECT_TRUE(status.shm_connected);
  EXPECT_EQ(events_named(status, "shm_connected").size(), 2u);
  // Moving the start back makes recording time jump ahead by 1 s, so the next image falls outside
  // the 100 ms window.
  folder->start -= seconds(1);  // the next image is due on the 100 ms schedule
  ASSERT_TRUE(loop_pass(*state, *folder, config));  // the same image again, after the loss
  ASSERT_TRUE(loop_end(*state));

  const std::vector<KtfFrame> frames = read_recording(tmp / "shm.ktf");
  // Image, reset, image: the loss leaves a reset in the file. After it the same image is written
  // once more, so a reader can start again from a full one.
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<KtfImage>(frames[0]));
  EXPECT_TRUE(std::holds_alternative<KtfReset>(frames[1]));
  EXPECT_TRUE(std::holds_alternative<KtfImage>(frames[2])) << "an identical image after a reset";
}

TEST(loop_periodic, flushes_every_whole_second_and_publishes_the_rate_every_two) {
  TempFolder tmp;
  auto folder = run_folder(tmp.path());
  auto state = loop_setup(folder, CollectorConfig{});
  ASSERT_TRUE(state) << state.error();
  // Each row places both clocks the same time back. The flush needs one whole second and the rate
  // two, so 1,999 ms is enough for the first but not for the second.
  struct Row {
    milliseconds since;
    std::uint64_t frames;
    bool flushed;
    std::optional<double> rate;
  };
  const Row rows[] = {
      {milliseconds(999), 10, false, std::nullopt},
      {milliseconds(1999), 10, true, std::nullopt},
      {milliseconds(2000), 10, true, 5.0},
      {milliseconds(2500), 10, true, 4.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.since.count());
    const LoopClock::time_point now = LoopClock::now();
    state->flush_clock = now - row.since;
    state->rate_clock = now - row.since;
    state->frames_at_rate = 0;
    state->frames = row.frames;
    // No real rate is negative, so a -1 left afterwards shows that nothing was published.
    folder->status->with([](LiveStatus& s) { s.frames_per_sec = -1; });
    ASSERT_TRUE(loop_periodic(*state, *folder, now));
    // The flush shows only in its clock, which moves to `now` when the second is up.
    EXPECT_EQ(state->flush_clock == now, row.flushed);
    const double published = live_status_snapshot(*folder->status).frames_per_sec;
    if (row.rate) {
      // The rate divides by the exact time and not by whole seconds: 10 frames in 2.0 s give 5.0,
      // and in 2.5 s they give 4.0.
      EXPECT_DOUBLE_EQ(published, *row.rate);
      EXPECT_EQ(state->frames_at_rate, row.frames);
      EXPECT_EQ(state->rate_clock, now);
    } else {
      EXPECT_EQ(published, -1);
    }
  }
  ASSERT_TRUE(loop_end(*state));
}

// GCC 12 sees the fetch's receiver, moved into the loop state's optional,
// as maybe uninitialised when inlined through the loop state's Result.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
TEST(loop_pass, publishes_settings_pending_only_while_snapshots_are_not_flowing) {
  auto folder = run_folder(std::nullopt);
  const CollectorConfig config{};
  auto state = loop_setup(folder, config);
  ASSERT_TRUE(state) << state.error();
  LoopState& loop = *state;
  // The rows build on each other, as the status is not reset between them. The second wants true
  // with no fetch running because the first published it and a step 5 s old leaves it alone; at 10
  // s it is worked out afresh.
  struct Row {
    std::optional<seconds> tick_age;
    bool running, received, want;
  };
  const Row rows[] = {
      {std::nullopt, true, false, true},
      {seconds(5), false, false, true},  // snapshots flow: left as it was
      {seconds(10), false, false, false},
      {std::nullopt, true, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tick_age ? row.tick_age->count() : -1);
    loop.last_tick.reset();
    if (row.tick_age) loop.last_tick = LoopClock::now() - *row.tick_age;
    // A fetch in flight: its sender lives through the pass, with no answer.
    auto [fetch_to, fetch_from] = one_shot_channel<FeatureFetchResult>();
    FeatureFetch& fetch = loop.engine.features_fetch;
    fetch.reply.reset();
    if (row.running) fetch.reply.emplace(std::move(fetch_from));
    // Already received settings are not pending, even with the reply channel still in place.
    fetch.received = row.received;
    ASSERT_TRUE(loop_pass(loop, *folder, config));
    EXPECT_EQ(live_status_snapshot(*folder->status).settings_pending, row.want);
  }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// How many lines of the app log, from the last `window_s` seconds, are `text`.
std::size_t logged(const std::string& text, double window_s) {
  std::size_t n = 0;
  // Each comparison adds 0 or 1. Whole lines are compared, so a text that is merely contained in a
  // longer line does not count.
  for (const json::Value& line : applog_since(window_s).items) n += line.find("line")->text == text;
  return n;
}

// The session's last call is made with the game's last data: the page's
// report of it comes when no step is left to take it, and is logged anyway.
TEST(loop_pass, takes_the_pages_reports_once_no_step_comes_and_leaves_them_to_a_step_meanwhile) {
  auto folder = run_folder(std::nullopt);
  const CollectorConfig config{};
  auto state = loop_setup(folder, config);
  ASSERT_TRUE(state) << state.error();
  LoopState& loop = *state;
  // Row two's report stays in the status and is still there for row three, which must take both.
  struct Row {
    std::optional<milliseconds> step_age;  // none: no step yet
    bool taken;
  };
  const Row rows[] = {
      {std::nullopt, true},
      {milliseconds(0), false},  // stepped just now: the next step takes them
      {milliseconds(5000), true},
  };
  const double from = applog_clock_now();
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.step_age ? row.step_age->count() : -1);
    loop.engine.last_step_at.reset();
    if (row.step_age) loop.engine.last_step_at = LoopClock::now() - *row.step_age;
    // Cleared for each row, so the time of the previous taking cannot hold this one back.
    loop.reports_taken.reset();
    // The number makes each text unique, so the count below covers this row's report alone.
    const std::string text = "Checkered flag! You finish P" + std::to_string(++n) + ".";
    folder->status->with([&](LiveStatus& s) {
      // A report that carries a reason, here "voice", is logged as lost. The one without a reason
      // further down is logged as played.
      s.played_reports.push_back(RadioPlayed{text, std::string("voice"), 120, 0, 0});
      s.dropped_reports.push_back(24.9);
    });
    ASSERT_TRUE(loop_pass(loop, *folder, config));
    const LiveStatus s = live_status_snapshot(*folder->status);
    EXPECT_EQ(s.played_reports.empty(), row.taken);
    EXPECT_EQ(s.dropped_reports.empty(), row.taken);
    // The window spans the time since the test began plus 60 s of margin, so a slow machine does
    // not push a line out of it.
    EXPECT_EQ(logged("[player] lost (voice): " + text, applog_clock_now() - from + 60),
              row.taken ? 1u : 0u);
  }
  // The one left by the second went out with the third, after it.
  EXPECT_EQ(logged("[player] lost (voice): Checkered flag! You finish P2.",
                   applog_clock_now() - from + 60),
            1u);
  // What came since the last step goes out with the run's end.
  loop.engine.last_step_at = LoopClock::now();
  // The step time was just set to now, so a pass would leave this report for the next step; only
  // the end of the loop can take it.
  folder->status->with([&](LiveStatus& s) {
    s.played_reports.push_back(RadioPlayed{"Box, box.", std::nullopt, 80, 0, 1.2});
  });
  ASSERT_TRUE(loop_end(loop));
  EXPECT_TRUE(live_status_snapshot(*folder->status).played_reports.empty());
  EXPECT_EQ(logged("[player] played: Box, box.", applog_clock_now() - from + 60), 1u);
}

TEST(collector_main_loop, a_stop_while_attached_finishes_the_recording_with_its_end_mark) {
  TempFolder tmp;
  auto folder = run_folder(tmp.path());
  const LmuShmNames names = unique_names();
  PluginMapping data(names.data, lmu_image({}));
  const CollectorConfig config = config_with(names, false);
  set_game_running(*folder, true);
  set_in_session(*folder, true);

  std::atomic<bool> stop{false};
  // Starts as a failure, so the check after the join passes only if the loop really returned a
  // result.
  base::Result<void> result = base::fail("not run");
  // The thread uses `stop`, `result` and `config` by reference, so it is joined before any of them
  // goes out of scope.
  std::thread loop([&] { result = collector_main_loop(folder, stop, config); });
  // Long enough for a loaded machine; the wait ends at the first frame.
  const auto deadline = LoopClock::now() + seconds(20);
  // Waits for a recorded image and not for a fixed time. If none comes, the deadline still leads
  // to the stop and the join, and the check below then fails.
  while (!folder->has_frames.load() && LoopClock::now() < deadline)
    std::this_thread::sleep_for(milliseconds(5));
  stop.store(true);
  loop.join();
  ASSERT_TRUE(result) << result.error();
  EXPECT_TRUE(folder->has_frames.load());

  // The run was shorter than a flush period: only finishing pushed the image.
  EXPECT_FALSE(read_recording(tmp / "shm.ktf").empty());
  // Where the lz4 tool is installed, it confirms from outside that the file is a complete frame;
  // elsewhere reading it back has to do.
  if (testing::lz4_tool_present()) {
    EXPECT_TRUE(testing::lz4_tool_accepts(tmp / "shm.ktf"));
  }
}

}  // namespace
}  // namespace wendivalo::collector

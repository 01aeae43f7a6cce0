/*
 * Drives the iRacing source pass by pass against real shared memory and a real semaphore that the
 * same process creates. An encoded frame is published into that memory, a pass lets the source
 * pick it up, and the outcome is read back from the live status, its recent events and the run
 * folder. Nothing sleeps: intervals of 100 ms, 2 s and 30 s are reached by moving stored time
 * points back. Source state and run folder carry over from pass to pass, so the order of setting
 * the game's state, sending and passing matters within a test.
 */
#include "collector/sources/iracing_source.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/json_writer.h"
#include "collector/recording/ktf_reader.h"
#include "collector/testing/temp_folder.h"
#include "iracing/testing/image_encoder.h"
#include "iracing/testing/snapshot_variables.h"
#include "platform/shared_memory.h"

namespace wendivalo::collector {
namespace {

namespace fs = std::filesystem;
namespace json = base::json;
using namespace std::chrono_literals;
using testing::TempFolder;

// The process id keeps test processes running side by side apart, and the counter does the same
// for calls within one process. GameSide creates its objects with O_EXCL, so a repeated name would
// fail there.
std::string unique_name() {
  static int counter = 0;
  return "wendivalo-test-" + std::to_string(::getpid()) + "-irsource-" + std::to_string(++counter);
}

// One connected frame of a four-car race at the Red Bull Ring; every tick
// gives a new image.
class Frames {
 public:
  Frames() {
    spec_.variables = iracing::snapshot_variables();
    // The row length has to be known before blank_row is given the spec, and the values can only
    // be set once that row exists.
    spec_.row_length = iracing::pack_variables(spec_.variables);
    spec_.session_info = iracing::encode_session_info(iracing::session_info_field(4));
    row_ = iracing::blank_row(spec_);
    iracing::set_value(spec_, row_, "SessionState", 0, 4);
    iracing::set_value(spec_, row_, "IsOnTrack", 0, 1);
  }
  // Works on copies, so the base row stays as constructed. The tick goes into Speed as well as the
  // buffer header: ticks 10 and 11 differ in their data, not just in their number.
  std::vector<std::byte> image(std::int32_t tick) const {
    iracing::ImageSpec spec = spec_;
    std::vector<std::byte> row = row_;
    iracing::set_value(spec, row, "Speed", 0, tick);
    spec.buffers = {iracing::ImageBuffer{tick, row}};
    return iracing::encode_image(spec);
  }

 private:
  iracing::ImageSpec spec_;
  std::vector<std::byte> row_;
};

// The game's side: a real /dev/shm object and a real named semaphore.
class GameSide {
 public:
  // Creates both objects with plain POSIX calls, then opens them through the platform layer by
  // their "Local\" names. This only works while that layer resolves such a name to the same object
  // as "/" plus name_.
  explicit GameSide(std::size_t size) : name_(unique_name()) {
    const int fd = ::shm_open(("/" + name_).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
    ::close(fd);
    // The semaphore starts at 0, so nothing is signalled until the first publish.
    sem_t* sem = ::sem_open(("/" + name_ + "-event").c_str(), O_CREAT | O_EXCL, 0600, 0);
    EXPECT_NE(sem, SEM_FAILED);
    ::sem_close(sem);
    if (auto m = platform::shm_open_mapping(mapping_name(), true)) memory_ = std::move(*m);
    if (auto e = platform::shm_open_event(event_name(), true)) event_ = std::move(*e);
  }
  // The destructor unlinks the names, so a copy going away would remove them while the first
  // object still needs them.
  GameSide(const GameSide&) = delete;
  GameSide& operator=(const GameSide&) = delete;
  // Unlinking removes only the names; a mapping that is still open stays valid until it is
  // unmapped. Without this the objects would outlive the test process.
  ~GameSide() {
    ::shm_unlink(("/" + name_).c_str());
    ::sem_unlink(("/" + name_ + "-event").c_str());
  }
  std::string mapping_name() const { return "Local\\" + name_; }
  std::string event_name() const { return "Local\\" + name_ + "-event"; }
  // The image is copied before the event is set, so a reader woken by the event finds the whole
  // frame in place.
  void publish(const std::vector<std::byte>& image) {
    ASSERT_LE(image.size(), memory_.writable_bytes().size());
    std::memcpy(memory_.writable_bytes().data(), image.data(), image.size());
    EXPECT_TRUE(platform::shm_set_event(event_));
  }

 private:
  std::string name_;
  platform::SharedMapping memory_;
  platform::NamedEvent event_;
};

struct LinkEvent {
  std::string event;
  std::string data;
};

class iracing_source : public ::testing::Test {
 protected:
  // A failed ASSERT in here makes GoogleTest skip the test body, so the tests can rely on the
  // timeline and the source being set up.
  void SetUp() override {
    fs::create_directories(documents());
    fs::create_directories(run_folder());
    folder_ = std::make_shared<SessionFolder>();
    folder_->path = run_folder();
    folder_->start = std::chrono::steady_clock::now();
    folder_->status = std::make_shared<SharedLiveStatus>();
    folder_->started_unix = 1'700'000'000;
    auto timeline = TimelineWriter::create(run_folder() / "timeline.jsonl");
    ASSERT_TRUE(timeline) << timeline.error();
    folder_->timeline = std::move(*timeline);
    state_.engine = engineer_state_new(std::nullopt, "", "en");
    // The engine and the fixture share one SessionFolder, so what a pass writes to its status is
    // what the helpers below read.
    state_.engine.folder = folder_;
    CollectorConfig config;
    config.documents_dir = documents();
    config.iracing_mapping = game_.mapping_name();
    config.iracing_event = game_.event_name();
    state_.iracing = iracing_source_new(config);
  }
  // Some tests end the source themselves, so this may be a second end on the same state.
  void TearDown() override { (void)iracing_source_end(state_.iracing); }

  fs::path documents() const { return tmp_ / "documents"; }
  fs::path run_folder() const { return tmp_ / "run"; }
  fs::path app_ini() const { return documents() / "iRacing" / "app.ini"; }
  void write_app_ini(const std::string& text) {
    fs::create_directories(app_ini().parent_path());
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the next pass reads it.
    std::ofstream(app_ini(), std::ios::binary) << text;
  }
  // Replaces the whole game list with this one entry. Until a test calls it, the list has no
  // iRacing entry from the fixture.
  void set_game(bool installed, bool running) {
    status().with([&](LiveStatus& s) {
      s.games = {GameEntry{"iracing", "iRacing", true, installed, running}};
    });
  }
  SharedLiveStatus& status() { return *folder_->status; }
  // Returns a copy taken inside with(). It is empty until the source has published something, and
  // again after a test or the source clears it.
  std::optional<IracingLink> link() {
    return status().with([](const LiveStatus& s) { return s.iracing; });
  }
  std::vector<LinkEvent> events() {
    return status().with([](const LiveStatus& s) {
      std::vector<LinkEvent> out;
      // The engineer's radio entries come with the first data; only the
      // link's own events are read here.
      for (const TimelineLine& line : s.recent_events) {
        if (line.event == "guard" || line.event == "radio_line") continue;
        out.push_back({line.event, json::write_compact(line.data)});
      }
      return out;
    });
  }
  std::size_t count(const std::string& event) {
    std::size_t n = 0;
    for (const LinkEvent& e : events()) n += e.event == event;
    return n;
  }
  // Returns whether the source calls itself active. An error fails the test and counts as
  // inactive, so a test that expects an error has to call iracing_source_pass directly.
  bool pass() {
    auto active = iracing_source_pass(state_, *folder_);
    EXPECT_TRUE(active) << active.error();
    return active && *active;
  }
  void send(std::int32_t tick) { game_.publish(frames_.image(tick)); }

  TempFolder tmp_;
  Frames frames_;
  // Sized from a sample image, which needs frames_ to be declared, and so constructed, before
  // game_. Other ticks use the same variables and session info, and publish checks that the image
  // fits.
  GameSide game_{frames_.image(1).size()};
  std::shared_ptr<SessionFolder> folder_;
  LoopState state_;
};

TEST_F(iracing_source, turns_the_switch_on_only_while_the_game_is_closed) {
  const std::string off = "[Graphics]\r\nfull=1\r\n[Misc]\r\nirsdkEnableMem=0 ; memory\r\n";
  struct Row {
    const char* name;
    std::optional<std::string> ini;
    bool running;
    IracingSetup want;
    std::string want_ini;
    std::vector<std::string> want_events;
  };
  const Row rows[] = {
      {"off, closed",
       off,
       false,
       IracingSetup::ready,
       "[Graphics]\r\nfull=1\r\n[Misc]\r\nirsdkEnableMem=1 ; memory\r\n",
       {"iracing_telemetry_turned_on"}},
      {"off, running", off, true, IracingSetup::close_sim, off, {}},
      {"on",
       "[Misc]\nirsdkEnableMem=1\n",
       false,
       IracingSetup::ready,
       "[Misc]\nirsdkEnableMem=1\n",
       {}},
      {"no app.ini", std::nullopt, false, IracingSetup::not_found, "", {}},
  };
  // Each row gets its own documents folder and a new source, so no last check or verdict from the
  // row before can hold back this row's check.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder docs;
    if (row.ini) {
      fs::create_directories(docs / "iRacing");
      std::ofstream(docs / "iRacing" / "app.ini", std::ios::binary) << *row.ini;
    }
    CollectorConfig config;
    config.documents_dir = docs.path();
    config.iracing_side_calls = true;
    config.iracing_mapping = "Local\\" + unique_name();  // no game memory here
    config.iracing_event = config.iracing_mapping + "-event";
    state_.iracing = iracing_source_new(config);
    status().with([](LiveStatus& s) {
      s.iracing.reset();
      s.recent_events.clear();
    });
    set_game(true, row.running);

    // Inactive even in the row where the game runs, because there is no memory under this row's
    // name to open.
    EXPECT_FALSE(pass());

    auto published = link();
    ASSERT_TRUE(published);
    EXPECT_EQ(published->setup, row.want);
    // In this table an expected event and a changed file go together, so turned_on is derived from
    // the event list.
    const bool wrote = !row.want_events.empty();
    EXPECT_EQ(published->turned_on, wrote);
    EXPECT_TRUE(published->side_calls);
    EXPECT_FALSE(published->connected);
    // The row without app.ini has no file to compare, so its want_ini is never looked at.
    if (row.ini) {
      auto text = base::read_file(docs / "iRacing" / "app.ini");
      ASSERT_TRUE(text);
      EXPECT_EQ(*text, row.want_ini);
    }
    std::vector<std::string> names;
    for (const LinkEvent& e : events()) names.push_back(e.event);
    EXPECT_EQ(names, row.want_events);
    if (wrote) {
      EXPECT_EQ(events()[0].data,
                json::write_compact(json::make_object(
                    {{"file", json::make_text((docs / "iRacing" / "app.ini").string())}})));
    }
  }
}

TEST_F(iracing_source, checks_nothing_for_a_game_that_is_not_installed) {
  write_app_ini("[Misc]\nirsdkEnableMem=0\n");
  // The first turn has no entry for the game at all, the second an entry marked as not installed;
  // both must leave app.ini as it is.
  for (const bool listed : {false, true}) {
    SCOPED_TRACE(listed);
    if (listed) set_game(false, false);
    EXPECT_FALSE(pass());
    // Clears the time of the last check so that the 30 s interval cannot be what keeps the second
    // turn quiet.
    state_.iracing.last_check.reset();
    EXPECT_FALSE(link());
    EXPECT_EQ(count("iracing_telemetry_turned_on"), 0u);
    EXPECT_EQ(*base::read_file(app_ini()), "[Misc]\nirsdkEnableMem=0\n");
  }
}

TEST_F(iracing_source, checks_every_30_s_or_at_once_on_a_recheck_and_publishes_only_changes) {
  set_game(true, false);
  EXPECT_FALSE(pass());
  ASSERT_TRUE(link());
  EXPECT_EQ(link()->setup, IracingSetup::not_found);

  // The same verdict again is not published: the part stays as the test left it.
  status().with([](LiveStatus& s) { s.iracing.reset(); });
  // Makes the check due without waiting. It runs and finds not_found again, and since link() was
  // just emptied, any publishing would show up as a value.
  state_.iracing.last_check = *state_.iracing.last_check - 31s;
  EXPECT_FALSE(pass());
  EXPECT_FALSE(link());

  // Within 30 s nothing is looked at...
  write_app_ini("[Misc]\nirsdkEnableMem=1\n");
  EXPECT_FALSE(pass());
  EXPECT_FALSE(link());
  // ...unless the setup checks ask for it.
  status().with([](LiveStatus& s) { ++s.recheck_setup; });
  EXPECT_FALSE(pass());
  ASSERT_TRUE(link());
  EXPECT_EQ(link()->setup, IracingSetup::ready);
  // recheck_setup is a counter, and the source notes the value it has served. One request
  // therefore leads to one check, not to a check on every later pass.
  EXPECT_EQ(state_.iracing.recheck_seen, 1u);

  // 30 s on, a change is found again.
  fs::remove(app_ini());
  // The file is gone, but the recheck was moments ago, so the old verdict stands until the
  // interval has passed.
  EXPECT_FALSE(pass());
  EXPECT_EQ(link()->setup, IracingSetup::ready);
  state_.iracing.last_check = *state_.iracing.last_check - 30s;
  EXPECT_FALSE(pass());
  EXPECT_EQ(link()->setup, IracingSetup::not_found);
}

TEST_F(iracing_source, connects_on_the_first_data_and_records_it) {
  set_game(true, true);
  EXPECT_TRUE(pass());  // opened, running, nothing sent yet
  EXPECT_TRUE(state_.iracing.connection);
  EXPECT_EQ(count("iracing_opened"), 1u);
  EXPECT_FALSE(state_.iracing.last_data);
  // The recording is created with the first data, not when the memory is opened.
  EXPECT_FALSE(fs::exists(run_folder() / "iracing.ktf"));

  send(10);
  EXPECT_TRUE(pass());
  EXPECT_TRUE(state_.iracing.last_data);
  EXPECT_TRUE(state_.last_tick);
  EXPECT_TRUE(folder_->has_frames.load());
  const std::vector<LinkEvent> seen = events();
  // Exactly two events: the opening from the first pass, then the connection.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].event, "iracing_connected");
  EXPECT_EQ(seen[1].data, R"({"track":"Red Bull Ring"})");
  auto meta = base::read_file(run_folder() / "meta.json");
  ASSERT_TRUE(meta);
  EXPECT_NE(meta->find(R"("sim": "iracing")"), std::string::npos) << *meta;
  ASSERT_TRUE(link());
  EXPECT_TRUE(link()->connected);
  EXPECT_EQ(link()->track, "Red Bull Ring");

  send(11);
  EXPECT_TRUE(pass());
  EXPECT_EQ(count("iracing_connected"), 1u);

  // The recording is ended before it is read back, and TearDown's later end finds nothing left
  // open.
  ASSERT_TRUE(iracing_source_end(state_.iracing));
  EXPECT_FALSE(state_.iracing.connection);
  auto reader = ktf_reader_open(run_folder() / "iracing.ktf");
  ASSERT_TRUE(reader) << reader.error();
  auto frame = ktf_next_frame(*reader);
  // Two layers: the outer one tells whether reading worked, the inner one is empty at the end of
  // the recording.
  ASSERT_TRUE(frame && *frame);
  ASSERT_TRUE(std::holds_alternative<KtfImage>(**frame));
  EXPECT_FALSE(std::get<KtfImage>(**frame).bytes.empty());
}

TEST_F(iracing_source, records_about_one_image_per_100_ms_of_data_every_16_ms) {
  set_game(true, true);
  EXPECT_TRUE(pass());
  // Each frame's run time lies between the clock read before and after its pass.
  struct Pass {
    std::uint64_t before = 0;
    std::uint64_t after = 0;
  };
  std::vector<Pass> passes;
  for (std::int32_t tick = 1; tick <= 63; ++tick) {
    // The run clock counts from start, so an earlier start makes it jump ahead. 63 frames of 16 ms
    // add up to 1008 ms without any sleep.
    folder_->start -= 16ms;  // the run clock moves on 16 ms per frame
    send(tick);
    Pass p;
    p.before = session_time_us(*folder_);
    EXPECT_TRUE(pass());
    p.after = session_time_us(*folder_);
    passes.push_back(p);
  }
  ASSERT_TRUE(iracing_source_end(state_.iracing));

  auto reader = ktf_reader_open(run_folder() / "iracing.ktf");
  ASSERT_TRUE(reader) << reader.error();
  std::vector<std::uint64_t> times;
  while (true) {
    auto frame = ktf_next_frame(*reader);
    ASSERT_TRUE(frame) << frame.error();
    if (!*frame) break;
    ASSERT_TRUE(std::holds_alternative<KtfImage>(**frame));
    times.push_back(std::get<KtfImage>(**frame).time_us);
  }
  // 63 frames over more than 1 s: an image at most every 100 ms, and no frame
  // that came 100 ms or more after the last image is passed over.
  ASSERT_GE(times.size(), 8u);
  // With steps of exactly 16 ms, the first frame at least 100 ms after an image is the seventh, at
  // 112 ms. Frames 1, 8, 15 and so on to 57 give 9 images over 896 ms, and the bound is 1 + 8 = 9.
  EXPECT_LE(times.size(), 1 + (times.back() - times.front()) / 100'000u);
  EXPECT_LE(times.front(), passes.front().after);
  for (std::size_t i = 1; i < times.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(times[i] - times[i - 1], 100'000u);
    for (const Pass& p : passes) {
      // Only a pass that began 100 ms or more after the last image was surely due. After an image
      // at 16,000 us, a pass beginning at 112,000 proves nothing, but one beginning at 128,000
      // means the next image is no later than the end of that pass.
      if (p.before >= times[i - 1] + 100'000u) {
        EXPECT_LE(times[i], p.after) << "a frame due for recording was skipped";
        // Later passes end later, so they would only give a looser limit.
        break;
      }
    }
  }
}

TEST_F(iracing_source, declares_the_link_gone_after_2_s_of_silence_once_then_reconnects) {
  set_game(true, true);
  EXPECT_TRUE(pass());
  send(1);
  EXPECT_TRUE(pass());

  // Silence is counted in whole seconds: 1200 ms is cut to 1, below the limit of 2. The pass
  // brings no data and leaves last_data alone, so the 900 ms below add up to about 2100 ms, which
  // counts as 2.
  state_.iracing.last_data = *state_.iracing.last_data - 1200ms;
  EXPECT_TRUE(pass());  // 1 s in whole seconds: still there
  EXPECT_EQ(count("iracing_gone"), 0u);

  state_.iracing.last_data = *state_.iracing.last_data - 900ms;
  EXPECT_TRUE(pass());  // still running, so still active
  EXPECT_FALSE(state_.iracing.last_data);
  EXPECT_TRUE(state_.iracing.connection) << "the memory stays open while the game runs";
  // With last_data empty the link already counts as down, so a further silent pass must not report
  // it gone a second time.
  EXPECT_TRUE(pass());
  EXPECT_EQ(count("iracing_gone"), 1u);
  ASSERT_TRUE(link());
  EXPECT_FALSE(link()->connected);

  send(2);
  EXPECT_TRUE(pass());
  EXPECT_EQ(count("iracing_connected"), 2u);
  // The memory was never let go, so the link comes back without a second opening.
  EXPECT_EQ(count("iracing_opened"), 1u);
  EXPECT_EQ(events().back().data, R"({"track":"Red Bull Ring"})");
}

TEST_F(iracing_source, lets_go_of_a_game_that_neither_runs_nor_sends) {
  set_game(true, false);
  // A single pass opens the memory, finds neither a running game nor data, and closes it again.
  EXPECT_FALSE(pass());
  EXPECT_EQ(count("iracing_opened"), 1u);
  EXPECT_FALSE(state_.iracing.connection);
  ASSERT_TRUE(state_.iracing.last_open);

  // The next open waits 2 s.
  EXPECT_FALSE(pass());
  EXPECT_EQ(count("iracing_opened"), 1u);
  state_.iracing.last_open = *state_.iracing.last_open - 2s;
  // Published while the source has the memory closed, so the next pass has to open it and take the
  // frame in one go.
  send(1);
  EXPECT_TRUE(pass()) << "data makes the source active though the game is not listed running";
  EXPECT_EQ(count("iracing_opened"), 2u);
  EXPECT_EQ(count("iracing_connected"), 1u);
}

TEST_F(iracing_source, stays_silent_and_inactive_without_the_game_memory) {
  CollectorConfig config;
  config.iracing_mapping = "Local\\" + unique_name();
  config.iracing_event = config.iracing_mapping + "-event";
  state_.iracing = iracing_source_new(config);
  set_game(true, true);
  EXPECT_FALSE(pass());
  // last_open holds a value although the open failed: failed attempts are timed too, and the
  // second one must be just as quiet.
  state_.iracing.last_open = *state_.iracing.last_open - 2s;
  EXPECT_FALSE(pass());
  EXPECT_FALSE(state_.iracing.connection);
  EXPECT_TRUE(events().empty());
}

TEST_F(iracing_source, switched_off_drops_the_link_the_memory_and_the_status) {
  write_app_ini("[Misc]\nirsdkEnableMem=1\n");
  set_game(true, true);
  EXPECT_TRUE(pass());
  send(1);
  EXPECT_TRUE(pass());
  ASSERT_TRUE(link());

  ASSERT_TRUE(iracing_source_off(state_, *folder_));
  EXPECT_FALSE(state_.iracing.connection);
  EXPECT_FALSE(state_.iracing.last_data);
  EXPECT_FALSE(link());
  EXPECT_EQ(count("iracing_gone"), 1u);
  // Switching off twice is allowed; with no link left there is nothing to report gone.
  ASSERT_TRUE(iracing_source_off(state_, *folder_));
  EXPECT_EQ(count("iracing_gone"), 1u);

  // Switched on again, the verdict is published afresh at once.
  EXPECT_FALSE(pass()) << "the next open waits its 2 s";
  // app.ini is unchanged and the last check was moments ago, so this only holds if switching off
  // also forgets the old verdict and its time.
  ASSERT_TRUE(link());
  EXPECT_EQ(link()->setup, IracingSetup::ready);
}

TEST_F(iracing_source, ends_the_run_when_iracing_ktf_cannot_be_made) {
  set_game(true, true);
  // A directory under that name makes creating the file fail whatever rights the test runs with.
  fs::create_directory(run_folder() / "iracing.ktf");  // a folder holds the name
  // Still succeeds, since the recording is not touched before data arrives.
  EXPECT_TRUE(pass());
  send(1);
  auto active = iracing_source_pass(state_, *folder_);
  ASSERT_FALSE(active);
  // rfind from position 0 tests for a prefix; the rest of the message, the reason for the failure,
  // is left open.
  EXPECT_EQ(active.error().rfind("creating iracing.ktf: ", 0), 0u) << active.error();
}

}  // namespace
}  // namespace wendivalo::collector

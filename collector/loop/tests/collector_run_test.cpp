#include "collector/loop/collector_run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "base/files.h"
#include "base/json.h"
#include "base/json_writer.h"
#include "collector/loop/slow_loop.h"
#include "collector/ptt/ptt_worker_config.h"
#include "collector/recording/lz4_file_reader.h"
#include "collector/recording/lz4_file_writer.h"
#include "collector/status/app_version.h"
#include "collector/testing/own_machine.h"
#include "collector/testing/temp_folder.h"
#include "collector/tests/lz4_tool.h"
#include "platform/audio_capture_fake.h"
#include "platform/raw_input_fake.h"

namespace wendivalo::collector {
namespace {

using testing::TempFolder;
using namespace std::chrono_literals;

// One collector run on a thread of its own.
class RunThread {
 public:
  explicit RunThread(CollectorConfig config)
      : status_(std::make_shared<SharedLiveStatus>()),
        stop_(std::make_shared<std::atomic<bool>>(false)),
        thread_([this, config = std::move(config)] {
          result_ = collector_run(config, stop_, status_);
        }) {}
  ~RunThread() { (void)stop(); }

  base::Result<void> stop() {
    stop_->store(true);
    if (thread_.joinable()) thread_.join();
    return result_;
  }
  LiveStatus status() const { return live_status_snapshot(*status_); }

  // The session folder, once the run has made it and written its first event.
  std::optional<std::filesystem::path> folder() const {
    for (int i = 0; i < 500; ++i) {
      const LiveStatus s = status();
      if (s.recording_dir && !s.recent_events.empty())
        return std::filesystem::path(*s.recording_dir);
      std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
  }

 private:
  std::shared_ptr<SharedLiveStatus> status_;
  std::shared_ptr<std::atomic<bool>> stop_;
  base::Result<void> result_;
  std::thread thread_;
};

std::string text_of(const std::filesystem::path& path) {
  auto text = base::read_file(path);
  return text ? *text : std::string();
}

std::uint64_t meta_started_unix(const std::filesystem::path& folder) {
  auto doc = base::json::parse(text_of(folder / "meta.json"));
  if (!doc || doc->find("started_unix") == nullptr) return 0;
  return doc->find("started_unix")->unsigned_integer;
}

TEST(collector_run, keeps_a_session_folder_while_it_runs_and_drops_it_without_frames) {
  TempFolder tmp;
  const testing::OwnMachine machine;
  CollectorConfig config = machine.config();
  config.recordings_root = tmp / "recordings";  // made with its parents
  platform::FakeRawInput keys;
  config.ptt = PttWorkerConfig{};  // the worker starts and is joined
  config.ptt->button = ptt_button_from_saved(PttDevice::keyboard, "", "F9", 0x43, {}, {});
  config.ptt->devices.inputs.subscribe_keys = keys.subscriber();
  RunThread run(config);
  const auto folder = run.folder();
  ASSERT_TRUE(folder);
  const std::string name = folder->filename().string();
  EXPECT_EQ(folder->parent_path(), tmp / "recordings");
  ASSERT_TRUE(name.ends_with("-lmu"));
  EXPECT_EQ(std::to_string(meta_started_unix(*folder)) + "-lmu", name);

  // The slow loop pushes the timeline to the file once a second.
  std::string timeline;
  for (int i = 0; i < 500 && timeline.empty(); ++i) {
    std::this_thread::sleep_for(10ms);
    timeline = text_of(*folder / "timeline.jsonl");
  }
  EXPECT_TRUE(timeline.starts_with(R"({"t_ms":)"));
  EXPECT_TRUE(timeline.ends_with(R"(,"event":"collector_started","data":{"version":")" +
                                 app_version() + "\"}}\n"))
      << timeline;
  EXPECT_FALSE(std::filesystem::exists(*folder / "shm.ktf")) << "no game read, no recording of it";
  EXPECT_TRUE(std::filesystem::exists(*folder / "api.jsonl.lz4"));
  if (testing::lz4_tool_present()) {
    EXPECT_TRUE(testing::lz4_tool_accepts(*folder / "api.jsonl.lz4"));
  }

  ASSERT_TRUE(run.stop());
  EXPECT_FALSE(std::filesystem::exists(*folder)) << "a run without frames leaves no folder";
  const LiveStatus s = run.status();
  EXPECT_FALSE(s.recording_dir);
  ASSERT_EQ(s.recent_events.size(), 2u);
  EXPECT_EQ(s.recent_events[0].event, "collector_started");
  EXPECT_EQ(s.recent_events[1].event, "collector_stopped");
  EXPECT_EQ(base::json::write_compact(s.recent_events[1].data), "{}");
}

TEST(collector_run, starts_the_push_to_talk_worker_whose_takes_reach_the_timeline) {
  platform::FakeRawInput keys;
  platform::FakeAudio audio;
  audio.set_devices({{"Mic", {16000, 1, "F32"}}}, "Mic");
  const testing::OwnMachine machine;
  CollectorConfig config = machine.config();
  config.ptt = PttWorkerConfig{};
  config.ptt->button = ptt_button_from_saved(PttDevice::keyboard, "", "F9", 0x43, {}, {});
  config.ptt->devices.inputs.subscribe_keys = keys.subscriber();
  config.ptt->devices.audio = audio.system();
  RunThread run(config);
  auto until = [](auto done) {
    for (int i = 0; i < 300 && !done(); ++i) std::this_thread::sleep_for(10ms);
    return done();
  };
  ASSERT_TRUE(until([&] { return keys.subscribers() == 1u; }));
  keys.press(platform::RawKey{0x43});
  ASSERT_TRUE(until([&] { return run.status().ptt.listening; }));
  // Half a second of a word, then quiet: the worker ends it by silence.
  audio.deliver(platform::fake_speech_then_silence(16000, 0.5, 1.0));
  ASSERT_TRUE(until([&] { return run.status().ptt.last.has_value(); }));

  const LiveStatus s = run.status();
  EXPECT_EQ(s.ptt.last->ended, "silence");
  EXPECT_FALSE(s.ptt.listening);
  const auto clip = std::find_if(s.recent_events.begin(), s.recent_events.end(),
                                 [](const TimelineLine& e) { return e.event == "ptt_clip"; });
  ASSERT_NE(clip, s.recent_events.end());
  EXPECT_EQ(base::json::write_compact(clip->data),
            R"({"ended":"silence","seconds":1.5,"speech":true})");
  ASSERT_TRUE(run.stop());
  EXPECT_EQ(keys.subscribers(), 0u) << "the run's stop ends the worker";
}

TEST(collector_run, never_writes_into_another_runs_folder) {
  TempFolder tmp;
  const std::filesystem::path root = tmp / "recordings";
  const auto now =
      static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count());
  for (std::uint64_t s = now; s < now + 3; ++s) {  // earlier runs of these seconds
    std::filesystem::create_directories(root / (std::to_string(s) + "-lmu"));
    std::ofstream(root / (std::to_string(s) + "-lmu") / "shm.ktf") << "earlier run";
  }
  const testing::OwnMachine machine;
  CollectorConfig config = machine.config();
  config.recordings_root = root;
  RunThread first(config);
  RunThread second(config);  // started within the same second
  const auto a = first.folder();
  const auto b = second.folder();
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  for (const auto& folder : {*a, *b}) {
    SCOPED_TRACE(folder.string());
    EXPECT_GE(meta_started_unix(folder), now + 3);
    EXPECT_EQ(std::to_string(meta_started_unix(folder)) + "-lmu", folder.filename().string());
  }
  ASSERT_TRUE(first.stop());
  ASSERT_TRUE(second.stop());
  for (std::uint64_t s = now; s < now + 3; ++s) {
    EXPECT_EQ(text_of(root / (std::to_string(s) + "-lmu") / "shm.ktf"), "earlier run");
  }
}

TEST(collector_run, without_a_recordings_folder_writes_no_file) {
  const testing::OwnMachine machine;
  CollectorConfig config = machine.config();
  RunThread run(config);
  for (int i = 0; i < 500 && run.status().recent_events.empty(); ++i)
    std::this_thread::sleep_for(10ms);
  const LiveStatus s = run.status();
  EXPECT_FALSE(s.recording_dir);
  ASSERT_FALSE(s.recent_events.empty());
  EXPECT_EQ(s.recent_events[0].event, "collector_started");
  ASSERT_TRUE(run.stop());
  EXPECT_EQ(run.status().recent_events.back().event, "collector_stopped");
}

TEST(collector_thread, leaves_the_error_of_a_failed_run_in_the_live_status) {
  TempFolder tmp;
  std::ofstream(tmp / "plain-file") << "x";
  const testing::OwnMachine machine;
  CollectorConfig config = machine.config();
  config.recordings_root = tmp / "plain-file";
  auto status = std::make_shared<SharedLiveStatus>();
  CollectorHandle handle(config, status);
  for (int i = 0; i < 500 && !handle.finished(); ++i) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(handle.finished()) << "the run ends by itself on the error";
  const LiveStatus s = live_status_snapshot(*status);
  ASSERT_TRUE(s.error);
  EXPECT_TRUE(s.error->starts_with("creating " + (tmp / "plain-file").string() + "/")) << *s.error;
  EXPECT_TRUE(s.error->ends_with("-lmu: Not a directory")) << *s.error;
}

TEST(collector_handle, stop_ends_the_run_and_joins_it) {
  TempFolder tmp;
  const testing::OwnMachine machine;
  CollectorConfig config = machine.config();
  config.recordings_root = tmp.path();
  auto status = std::make_shared<SharedLiveStatus>();
  CollectorHandle handle(config, status);
  for (int i = 0; i < 500 && !live_status_snapshot(*status).recording_dir; ++i) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_FALSE(handle.finished());
  handle.stop();
  EXPECT_TRUE(handle.finished());
  const LiveStatus s = live_status_snapshot(*status);
  EXPECT_FALSE(s.error);
  EXPECT_EQ(s.recent_events.back().event, "collector_stopped");
}

// A process named like the game, as the game under Wine or Proton shows up.
struct GameProcess {
  pid_t pid = -1;
  GameProcess() {
    pid = ::fork();
    if (pid == 0) {
      ::execl("/bin/sleep", "Le Mans Ultimate.exe", "60", static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;
  ~GameProcess() {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
};

TEST(collector_run, sees_a_game_process_only_in_the_proc_folder_it_is_given) {
  GameProcess game;
  ASSERT_GT(game.pid, 0);
  const testing::OwnMachine machine;
  RunThread run(machine.config());
  // The process check runs on the slow loop's first pass and then once a second.
  std::this_thread::sleep_for(1500ms);
  EXPECT_FALSE(run.status().game_running) << "the game of the system's /proc was seen";
  machine.show_process(game.pid);
  // The list is walked again 5 s after the first pass.
  for (int i = 0; i < 1000 && !run.status().game_running; ++i) std::this_thread::sleep_for(10ms);
  const LiveStatus s = run.status();
  EXPECT_TRUE(s.game_running);
  EXPECT_EQ(s.game_exe, "Le Mans Ultimate.exe");
  ASSERT_TRUE(run.stop());
}

TEST(collector_slow_loop, flushes_once_a_second_and_ends_the_answer_log) {
  TempFolder tmp;
  auto folder = std::make_shared<SessionFolder>();
  folder->path = tmp.path();
  folder->start = std::chrono::steady_clock::now();
  folder->status = std::make_shared<SharedLiveStatus>();
  folder->timeline = std::move(*TimelineWriter::create(tmp / "timeline.jsonl"));
  auto api = lz4_file_create(tmp / "api.jsonl.lz4");
  ASSERT_TRUE(api);
  ASSERT_TRUE(api->write(std::string_view(R"({"body":{},"endpoint":"/rest/x","t_ms":5})"
                                          "\n")));
  ASSERT_TRUE(timeline_append(*folder, "api_up", base::json::make_object()));

  auto stop = std::make_shared<std::atomic<bool>>(false);
  SlowLoopState state = slow_loop_state_new(folder, stop, std::move(*api), RestAgent{},
                                            std::chrono::steady_clock::now());
  // Nothing of the machine's: no process, no game's API.
  const testing::OwnMachine machine;
  state.api_url = machine.lmu_api_url;
  state.list_processes = [](std::vector<platform::ProcessInfo>& list) { list.clear(); };
  base::Result<void> result;
  std::thread loop([&] { result = collector_slow_loop(state); });
  for (int i = 0; i < 300 && text_of(tmp / "timeline.jsonl").empty(); ++i)
    std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(text_of(tmp / "timeline.jsonl").empty());
  EXPECT_GT(live_status_snapshot(*folder->status).recorded_bytes, 0u);
  stop->store(true);
  state.wake->raise();
  loop.join();
  ASSERT_TRUE(result) << result.error();

  auto reader = lz4_file_open(tmp / "api.jsonl.lz4");
  ASSERT_TRUE(reader);
  std::string line(42, '\0');
  auto r = reader->read_exact(std::as_writable_bytes(std::span<char>(line)));
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, Lz4Read::complete);
  EXPECT_EQ(line, R"({"body":{},"endpoint":"/rest/x","t_ms":5})"
                  "\n");
  if (testing::lz4_tool_present()) {
    EXPECT_TRUE(testing::lz4_tool_accepts(tmp / "api.jsonl.lz4"));
  }
}

TEST(lmu_install_root, finds_the_game_folder_within_four_ancestors) {
  TempFolder tmp;
  std::filesystem::create_directories(tmp / "Steam" / "Le Mans Ultimate" / "UserData");
  std::filesystem::create_directories(tmp / "deep" / "Support");
  std::filesystem::create_directories(tmp / "deep" / "a" / "b" / "c" / "d");
  struct Row {
    std::filesystem::path exe;
    std::optional<std::filesystem::path> want;
  };
  const Row rows[] = {
      {tmp / "Steam" / "Le Mans Ultimate" / "Le Mans Ultimate.exe",
       tmp / "Steam" / "Le Mans Ultimate"},
      {tmp / "Steam" / "Le Mans Ultimate" / "Bin64" / "x" / "LMU.exe",
       tmp / "Steam" / "Le Mans Ultimate"},
      {tmp / "deep" / "a" / "b" / "c" / "game.exe", tmp / "deep"},        // the fourth ancestor
      {tmp / "deep" / "a" / "b" / "c" / "d" / "game.exe", std::nullopt},  // the fifth
      {tmp / "nothing" / "game.exe", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.exe.string());
    EXPECT_EQ(lmu_install_root(row.exe), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::collector

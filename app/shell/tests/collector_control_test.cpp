// Collector control with the real collector thread: the replay named by the
// environment, the start and stop of the slot, the error a run leaves, and
// the radio line numbers going on across a restart.
#include "app/shell/collector_control.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/engine.h"
#include "app/shell/tests/shell_env.h"
#include "base/testing/test_paths.h"
#include "collector/ptt/ptt_button.h"
#include "collector/testing/temp_folder.h"
#include "platform/webview/web_view_headless.h"

namespace wendivalo::app {
namespace {

using collector::testing::TempFolder;
using namespace std::chrono_literals;

// The last @ splits the path from the speed, so a path may hold one itself: "a@b@2" gives "a@b" at
// 2. A speed that is missing, unreadable, zero, negative or not finite falls back to 1. An empty
// value still counts as set and gives an empty path; only an unset variable gives no replay.
TEST(replay_from_env, takes_the_text_before_the_last_at_and_a_usable_speed) {
  struct Row {
    std::optional<std::string> value;
    std::optional<std::string> path;
    double speed;
  };
  const Row rows[] = {
      {"p@4", "p", 4.0},     {"p@x", "p", 1.0},
      {"a@b@2", "a@b", 2.0}, {"p", "p", 1.0},
      {"p@0", "p", 1.0},     {"p@-3", "p", 1.0},
      {"p@nan", "p", 1.0},   {"p@inf", "p", 1.0},
      {"", "", 1.0},         {std::nullopt, std::nullopt, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value.value_or("(unset)"));
    EnvVar replay("WENDIVALO_REPLAY", row.value);
    const auto got = replay_from_env();
    ASSERT_EQ(got.has_value(), row.path.has_value());
    if (!got) continue;
    EXPECT_EQ(got->path, std::filesystem::path(*row.path));
    EXPECT_EQ(got->speed, row.speed);
  }
}

// An Engine with its folders in a temp home.
struct ControlRig {
  // Declared before the engine so that the folders outlive it: members are destroyed in reverse
  // order.
  TempFolder home;
  Engine engine;
  ControlRig() {
    engine.documents_dir = home / "Documents";
    engine.recordings_root = engine.documents_dir / "Wendivalo" / "recordings";
    engine.sessions_root = engine.documents_dir / "Wendivalo" / "sessions";
  }
  // Runs before the members are destroyed, so a test may return with the collector still running.
  // After a test's own stop the slot is empty and this further call returns at once.
  ~ControlRig() { collector_stop(engine); }
  // Until the collector thread ended by itself, at most 30 s.
  bool wait_ended() const {
    for (int i = 0; i < 3000; ++i) {
      if (!engine.collector.running->load()) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
  // Gives a copy of the status at this moment; a test that waits for a change has to call it
  // again.
  collector::LiveStatus live() const { return collector::live_status_snapshot(*engine.live); }
  // Until the replay came to its end (the collector goes on after it), at
  // most 30 s.
  bool wait_replayed() const {
    for (int i = 0; i < 3000; ++i) {
      // The loop's reference to a member of the temporary copy keeps the whole copy alive until
      // the inner loop ends.
      for (const collector::TimelineLine& e : live().recent_events) {
        if (e.event == "replay_finished") return true;
      }
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
};

TEST(collector_config_for, hands_over_the_shared_parts_and_push_to_talk_only_when_usable) {
  ControlRig rig;
  struct Row {
    const char* name;
    bool enabled;
    bool chosen;
    bool ptt;
  };
  const Row rows[] = {
      {"enabled with a button", true, true, true},
      {"enabled, no button", true, false, false},
      {"a button, not enabled", false, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Settings s = settings_default();
    s.ptt.enabled = row.enabled;
    if (row.chosen) {
      collector::PttButton button;
      button.device = collector::PttDevice::keyboard;
      button.name = "F13";
      s.ptt.button = button;
    }
    // A replay keeps its folders.
    const AppEnv env{std::nullopt, "/h", "/rec@2", std::nullopt, std::nullopt};
    const collector::CollectorConfig config = collector_config_for(rig.engine, s, env);
    EXPECT_EQ(config.ptt.has_value(), row.ptt);
    if (config.ptt) {
      EXPECT_EQ(config.ptt->takes_folder, rig.home / "Documents" / "Wendivalo" / "questions");
    }
    EXPECT_EQ(config.recordings_root, rig.engine.recordings_root);
    EXPECT_EQ(config.sessions_root, rig.engine.sessions_root);
    EXPECT_EQ(config.documents_dir, rig.engine.documents_dir);
    ASSERT_TRUE(config.replay);
    EXPECT_EQ(config.replay->speed, 2.0);
    // These checks compare pointers, so the collector and the engine must share one object. With a
    // mere copy, a switch of the engineer or a new radio number on one side would not reach the
    // other.
    EXPECT_EQ(config.engineer_switch, rig.engine.engineer_on);
    EXPECT_EQ(config.radio_levels, rig.engine.radio_levels);
    EXPECT_EQ(config.radio_seq, rig.engine.radio_seq);
  }
}

// The deadlock of a restart: the event loop joins the collector, whose
// push-to-talk worker tells the pages of a new state. The push must never
// wait for the loop.
TEST(collector_config_for, tells_the_pages_of_push_to_talk_without_waiting_for_the_loop) {
  ControlRig rig;
  platform::HeadlessHost headless = platform::web_view_headless();
  rig.engine.app = &headless.host;
  Settings s = settings_default();
  s.ptt.enabled = true;
  collector::PttButton button;
  button.device = collector::PttDevice::keyboard;
  button.name = "F9";
  s.ptt.button = button;
  const AppEnv env{std::nullopt, "/h", std::nullopt, std::nullopt, std::nullopt};
  const collector::CollectorConfig config = collector_config_for(rig.engine, s, env);
  ASSERT_TRUE(config.ptt);
  ASSERT_TRUE(config.ptt->page_hook);

  // Holds the loop inside its posted task until the pushes are done, so a hook that waited for the
  // loop could not return.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::thread loop([&] { headless.host.run({}); });
  headless.host.post([released] { released.wait(); });  // the loop is busy joining
  const auto started = std::chrono::steady_clock::now();
  for (int i = 0; i < 1000; ++i) config.ptt->page_hook(collector::PttState{});
  // An EXPECT, since returning from the test here would destroy a joinable thread and end the
  // whole test program.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
  // The order matters: the loop is stuck in the posted task until the release, and join returns
  // only after run has ended through quit.
  release.set_value();
  headless.host.quit(0);
  loop.join();
}

TEST(collector_stop, returns_at_once_on_an_empty_slot) {
  ControlRig rig;
  const auto started = std::chrono::steady_clock::now();
  collector_stop(rig.engine);
  collector_stop(rig.engine);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 100ms);
  EXPECT_FALSE(rig.engine.collector.handle);
}

TEST(collector_start, leaves_a_running_collector_and_its_live_status_alone) {
  ControlRig rig;
  EnvVar replay("WENDIVALO_REPLAY", std::string(test_paths::f1_sample) + "@1");
  collector_start(rig.engine);
  ASSERT_TRUE(rig.engine.collector.handle);
  const std::thread::id first = rig.engine.collector.handle->thread.get_id();
  // The 7 is a mark: a new run would empty the live status, so finding it again shows that the
  // second start left the status as it was.
  rig.engine.live->with([](collector::LiveStatus& s) { s.recheck_setup = 7; });
  collector_start(rig.engine);
  EXPECT_EQ(rig.engine.collector.handle->thread.get_id(), first);
  EXPECT_EQ(rig.live().recheck_setup, 7u);
  EXPECT_TRUE(rig.engine.collector.running->load());
  collector_stop(rig.engine);
  EXPECT_FALSE(rig.engine.collector.handle);
  EXPECT_FALSE(rig.engine.collector.running->load());
  // Read without waiting: by the time collector_stop returns, the last event has to be written,
  // and the live status stays readable after the stop.
  EXPECT_EQ(rig.live().recent_events.back().event, "collector_stopped");
}

TEST(collector_start, keeps_a_failed_run_until_collector_stop_clears_the_slot) {
  ControlRig rig;
  bool ended_by_itself = false;
  // The flag is a plain bool read right after wait_ended, so this hook has to have run before
  // `running` turns false.
  rig.engine.on_collector_end = [&] { ended_by_itself = true; };
  EnvVar replay("WENDIVALO_REPLAY", (rig.home / "nothing-here").string());
  collector_start(rig.engine);
  ASSERT_TRUE(rig.wait_ended());
  EXPECT_TRUE(ended_by_itself);
  const std::optional<std::string> error = rig.live().error;
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->starts_with("replay: no shm.ktf")) << *error;
  // A start alone does nothing: the slot still holds the ended run.
  collector_start(rig.engine);
  EXPECT_EQ(rig.live().error, error);
  EXPECT_FALSE(rig.engine.collector.running->load());
  collector_stop(rig.engine);
  // Stopping frees the slot but leaves the error in place; the next start is what removes it.
  EXPECT_EQ(rig.live().error, error);
  // A restart empties the live status before the new run fills it.
  EnvVar live("WENDIVALO_REPLAY", std::string(test_paths::f1_sample) + "@1");
  collector_start(rig.engine);
  EXPECT_FALSE(rig.live().error);
  EXPECT_TRUE(rig.engine.collector.running->load());
}

// Keeps the order of the radio list, so front() and back() give the first and the last number of a
// run.
std::vector<std::uint64_t> seqs_of(const collector::LiveStatus& s) {
  std::vector<std::uint64_t> seqs;
  for (const collector::RadioLine& line : s.radio) seqs.push_back(line.seq);
  return seqs;
}

TEST(collector_start, a_restart_numbers_radio_lines_after_the_last_one) {
  ControlRig rig;
  rig.engine.engineer_on->store(true);
  // The counter holds the last number given out, so 41 makes 42 the first new one. It belongs to
  // the engine and not to a run, which is why the numbers go on after a restart.
  rig.engine.radio_seq->store(41);
  // Speed 1000 lets the whole sample race finish within the 30 s of wait_replayed.
  EnvVar replay("WENDIVALO_REPLAY", std::string(test_paths::f1_sample) + "@1000");
  collector_start(rig.engine);
  ASSERT_TRUE(rig.wait_replayed());
  const std::vector<std::uint64_t> first = seqs_of(rig.live());
  ASSERT_FALSE(first.empty()) << "the sample race has radio lines";
  EXPECT_EQ(first.front(), 42u);
  collector_stop(rig.engine);
  EXPECT_EQ(rig.engine.radio_seq->load(), first.back());

  collector_start(rig.engine);
  EXPECT_TRUE(rig.live().radio.empty()) << "a restart empties the live status";
  ASSERT_TRUE(rig.wait_replayed());
  const std::vector<std::uint64_t> second = seqs_of(rig.live());
  ASSERT_FALSE(second.empty());
  // If the first run ended on 60, the second starts on 61; counting from the start again would
  // give two lines the same number.
  EXPECT_EQ(second.front(), first.back() + 1);
}

}  // namespace
}  // namespace wendivalo::app

// The radio feed's commands beside the real collector thread: live with no
// game, where nothing takes the page's reports and their lists stop at 50,
// and the sample race replayed against a stub server, where the collector's
// next snapshot takes the reports once and the race log carries them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/commands/tests/status_test_support.h"
#include "app/shell/collector_control.h"
#include "app/shell/engine.h"
#include "app/shell/tests/own_machine_env.h"
#include "app/shell/tests/shell_env.h"
#include "base/json.h"
#include "base/testing/test_paths.h"
#include "collector/status/live_status.h"
#include "collector/testing/stub_server.h"
#include "collector/testing/temp_folder.h"

namespace wendivalo::app {
namespace {

namespace json = base::json;
using collector::LiveStatus;
using collector::testing::StubReply;
using collector::testing::StubServer;
using collector::testing::TempFolder;
using namespace std::chrono_literals;

struct FeedRig {
  TempFolder home;
  OwnMachineEnv own;
  Engine engine;
  Updates updates;
  Commands commands = status_commands(engine, updates);
  FeedRig() {
    engine.documents_dir = home / "Documents";
    engine.recordings_root = engine.documents_dir / "Wendivalo" / "recordings";
    engine.sessions_root = engine.documents_dir / "Wendivalo" / "sessions";
  }
  ~FeedRig() { collector_stop(engine); }
  std::string call(const std::string& name, const std::string& payload) {
    return status_call(commands, name, payload);
  }
  LiveStatus live() const { return collector::live_status_snapshot(*engine.live); }
  // Until `done` holds, at most `most`.
  static bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds most) {
    for (auto end = std::chrono::steady_clock::now() + most; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(20ms)) {
      if (done()) return true;
    }
    return done();
  }
};

TEST(radio_feed_collector, live_without_a_game_holds_the_newest_50_reports_of_each_kind) {
  EnvVar replay("WENDIVALO_REPLAY", std::nullopt);
  FeedRig rig;
  {
    std::lock_guard<std::mutex> lock(rig.engine.settings->lock);
    // So that the live collector's F1 socket does not meet another test's.
    rig.engine.settings->settings.f1_port = collector::testing::free_udp_port();
  }
  collector_start(rig.engine);
  ASSERT_TRUE(rig.engine.collector.running->load());
  for (int i = 0; i < 51; ++i) {
    ASSERT_EQ(rig.call("radio_played", R"({"text":"line )" + std::to_string(i) +
                                           R"(","waitedMs":1,"voiceMs":2,"seconds":0.5})"),
              "ok:null");
    ASSERT_EQ(rig.call("radio_dropped",
                       "{\"lines\":[[" + std::to_string(i) + "," + std::to_string(i) + ".5]]}"),
              "ok:null");
  }
  // Several of the collector's passes later nothing took them.
  std::this_thread::sleep_for(500ms);
  const LiveStatus s = rig.live();
  EXPECT_TRUE(rig.engine.collector.running->load()) << s.error.value_or("");
  ASSERT_EQ(s.played_reports.size(), 50u);
  EXPECT_EQ(s.played_reports.front().text, "line 1");
  EXPECT_EQ(s.played_reports.back().text, "line 50");
  ASSERT_EQ(s.dropped_reports.size(), 50u);
  EXPECT_EQ(s.dropped_reports.front(), 1.5);
  // The poll of a page with no lines yet: nothing to say, the rest filled.
  const std::string poll = rig.call("radio_since", R"({"after":0})");
  ASSERT_TRUE(poll.starts_with(R"(ok:{"lines":[],"upcoming":[],"ptt":{"listening":false,)"))
      << poll;
  EXPECT_EQ(status_keys(poll.substr(3)),
            (std::vector<std::string>{"lines", "upcoming", "ptt", "road", "live", "withdrawn"}));
}

// Every race-log event the stub was sent, in order.
std::vector<json::Value> feed_race_events(const StubServer& stub) {
  std::vector<json::Value> out;
  for (const collector::testing::StubRequest& r : stub.requests()) {
    if (r.path != "/v1/races/events") continue;
    auto body = json::parse(r.body);
    if (!body || !body->find("events")) continue;
    for (const json::Value& e : body->find("events")->items) out.push_back(e);
  }
  return out;
}

TEST(radio_feed_collector, the_replayed_race_takes_the_reports_once_into_its_race_log) {
  StubServer stub;
  stub.otherwise(StubReply::json("{}"));
  FeedRig rig;
  {
    std::lock_guard<std::mutex> lock(rig.engine.settings->lock);
    rig.engine.settings->settings.engineer_on = true;
    rig.engine.settings->settings.dev_server = DevServer{stub.url(), "stub-token"};
  }
  rig.engine.engineer_on->store(true);
  EnvVar replay("WENDIVALO_REPLAY", std::string(test_paths::f1_sample) + "@20");
  collector_start(rig.engine);
  // The race log is open once its first event reached the server.
  ASSERT_TRUE(FeedRig::wait_for(
      [&] {
        for (const json::Value& e : feed_race_events(stub)) {
          if (e.find("kind")->text == "race_started") return true;
        }
        return false;
      },
      60s));
  ASSERT_EQ(rig.call("radio_played",
                     R"({"text":"Feed check one.","waitedMs":40,"voiceMs":900,"seconds":0.9})"),
            "ok:null");
  ASSERT_EQ(rig.call("radio_played", R"({"text":"Feed check two.","waitedMs":0,"voiceMs":0,)"
                                     R"("seconds":0,"lost":"no voice"})"),
            "ok:null");
  ASSERT_EQ(rig.call("radio_dropped", R"({"lines":[[900,1234.5],[901,1235.25]]})"), "ok:null");
  EXPECT_TRUE(FeedRig::wait_for(
      [&] {
        const LiveStatus s = rig.live();
        return s.played_reports.empty() && s.dropped_reports.empty();
      },
      10s))
      << "the collector's next snapshot takes them";
  ASSERT_TRUE(FeedRig::wait_for(
      [&] {
        for (const collector::TimelineLine& e : rig.live().recent_events) {
          if (e.event == "replay_finished") return true;
        }
        return false;
      },
      120s));
  collector_stop(rig.engine);
  // The sender posts what is left at most every 2 s once the log closed.
  std::size_t seen = 0;
  for (int quiet = 0; quiet < 3;) {
    std::this_thread::sleep_for(1500ms);
    const std::size_t now = stub.request_count();
    quiet = now == seen ? quiet + 1 : 0;
    seen = now;
  }
  int one = 0, two = 0, dropped_a = 0, dropped_b = 0;
  for (const json::Value& e : feed_race_events(stub)) {
    const std::string& kind = e.find("kind")->text;
    const json::Value* data = e.find("data");
    if (kind == "radio_played" && data->find("text")->text == "Feed check one.") {
      ++one;
      EXPECT_EQ(data->find("voice_ms")->unsigned_integer, 900u);
    }
    if (kind == "radio_lost" && data->find("text")->text == "Feed check two.") {
      ++two;
      EXPECT_EQ(data->find("lost")->text, "no voice");
    }
    if (kind == "radio_dropped" && data->find("t_s")->floating == 1234.5) ++dropped_a;
    if (kind == "radio_dropped" && data->find("t_s")->floating == 1235.25) ++dropped_b;
  }
  EXPECT_EQ(one, 1);
  EXPECT_EQ(two, 1);
  EXPECT_EQ(dropped_a, 1);
  EXPECT_EQ(dropped_b, 1);
}

}  // namespace
}  // namespace wendivalo::app

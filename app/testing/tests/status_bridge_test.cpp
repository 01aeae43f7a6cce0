// The status reply, the radio poll and the overlay poll through the bridge:
// the real set-up step on a temp home, each reply compared key by key with a
// small golden reply.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/testing/tests/bridge_child.h"
#include "base/json.h"
#include "base/json_writer.h"
#include "base/testing/test_paths.h"

namespace wendivalo::app {
namespace {

namespace json = base::json;

// The call's {"ok": ...} value; none when it was refused or did not come.
std::optional<json::Value> status_bridge_ok(const BridgeChild& bridge, const std::string& name,
                                            const std::string& args) {
  // An httplib::Result is empty when no reply arrived at all, so it is tested before the status is
  // read through it. The headers from the bridge belong to every good call: without the secret
  // they carry, the bridge answers 403.
  httplib::Result reply = bridge.invoke(name, args, bridge.headers());
  if (!reply || reply->status != 200) return std::nullopt;
  // An {"err": ...} envelope has no "ok" key and so ends as none. {"ok":null} is different: find
  // gives a pointer to a member, and the caller gets a value that holds JSON null.
  auto doc = json::parse(reply->body);
  if (!doc || !doc->find("ok")) return std::nullopt;
  // Returned as a copy, because find points into `doc`, which ends with this function.
  return *doc->find("ok");
}

// The keys come back in the order of `members`. Comparing the result with a vector therefore fails
// on a missing, extra or doubled key, and also on two that changed places.
std::vector<std::string> status_bridge_keys(const json::Value& object) {
  std::vector<std::string> keys;
  for (const json::Member& m : object.members) keys.push_back(m.key);
  return keys;
}

// Each member of `want` against the same key of `got`, as compact JSON.
void status_bridge_expect_members(const json::Value& got, const std::string& want_text) {
  // The golden text is parsed first, so a slip in it shows up as its own failure and not as a
  // difference in the reply.
  auto want = json::parse(want_text);
  // The ASSERT macros return from this helper only. The test that called it goes on with its next
  // check.
  ASSERT_TRUE(want) << want_text;
  // Only the keys of `want` are looked up, so a key that stands in `got` alone passes unnoticed.
  // The status test below leaves `lmu` and `features` out of its golden text that way and checks
  // them separately.
  for (const json::Member& m : want->members) {
    const json::Value* value = got.find(m.key);
    ASSERT_TRUE(value) << m.key;
    // Both sides go through the same writer, so spacing in the golden text does not matter, and a
    // nested object such as `ptt` is compared whole.
    EXPECT_EQ(json::write_compact(*value), json::write_compact(m.value)) << m.key;
  }
}

// Asks before it sleeps, so a condition that already holds costs no delay. The limit is 600 rounds
// of 50 ms, 30 seconds of sleep, plus whatever time the calls inside `done` take.
bool status_bridge_wait(const std::function<bool()>& done) {
  for (int i = 0; i < 600; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The steps build on each other: the status is polled until `running` is false, as the golden text
// has it, then its keys and values are compared, and the log is read once the child has stopped.
TEST(status_bridge, a_first_start_in_a_test_run_answers_the_golden_status) {
  BridgeChild bridge;
  // Without a port no later call could reach the child, so the test ends here and shows the line
  // it printed instead.
  ASSERT_GT(bridge.port, 0) << bridge.first_line;
  std::optional<json::Value> status;
  // The collector's recording does not exist: its thread ends at once.
  ASSERT_TRUE(status_bridge_wait([&] {
    // `status` lives outside the lambda, so the reply that met the condition is the very one
    // compared below. A call that gave nothing leaves it empty, and the `&&` chain then returns
    // false before anything is read through it.
    status = status_bridge_ok(bridge, "status", "{}");
    return status && status->find("running") && !status->find("running")->boolean;
  }));
  // The full list in its order: a key added to the status reply has to be added here at the same
  // place.
  EXPECT_EQ(
      status_bridge_keys(*status),
      (std::vector<std::string>{
          "running",    "engineer_on", "recordings_root",  "library_root",  "backend_url",
          "dev_server", "ui_language", "backend_language", "signed_in",     "account_email",
          "replaying",  "debug_build", "lmu_sync",         "lmu_extra_api", "iracing_side_calls",
          "ptt",        "overlay",     "radio_volume",     "import",        "update",
          "in_session", "lmu",         "game_setup",       "features"}));
  // The temp home differs from run to run, so the path is built here and pasted into the golden
  // text. It goes in without JSON escaping and must therefore hold no quote or backslash.
  const std::string recordings = (bridge.home / "docs" / "Wendivalo" / "recordings").string();
  status_bridge_expect_members(
      *status,
      R"({"running":false,"engineer_on":false,"recordings_root":")" + recordings +
          R"(","library_root":null,"backend_url":"https://server.wendivalo.invalid",)"
          R"("dev_server":false,"ui_language":null,"backend_language":"en","signed_in":false,)"
          R"("account_email":"","replaying":true,"debug_build":false,"lmu_sync":false,)"
          R"("lmu_extra_api":true,"iracing_side_calls":false,)"
          R"("ptt":{"enabled":false,"button":null,"microphone":null},"overlay":"right",)"
          R"("radio_volume":100,"import":null,"update":null,"in_session":false,)"
          R"("game_setup":[]})");
  const json::Value& lmu = *status->find("lmu");
  EXPECT_EQ(status_bridge_keys(lmu), (std::vector<std::string>{"games",
                                                               "recording_dir",
                                                               "game_running",
                                                               "game_exe",
                                                               "api_up",
                                                               "shm_connected",
                                                               "shm_synced",
                                                               "shm_mapping_bytes",
                                                               "plugins_needed",
                                                               "header_found",
                                                               "game_state",
                                                               "session_info",
                                                               "frames_per_sec",
                                                               "recorded_bytes",
                                                               "recent_events",
                                                               "radio",
                                                               "withdrawn",
                                                               "brain",
                                                               "upcoming",
                                                               "road",
                                                               "live",
                                                               "driving",
                                                               "brain_context",
                                                               "ptt",
                                                               "error",
                                                               "f1",
                                                               "iracing",
                                                               "recheck_setup",
                                                               "settings_pending"}));
  // The part after the file name is the system's text for ENOENT, so this also depends on the C
  // library's wording.
  EXPECT_EQ(lmu.find("error")->text, "replay: no shm.ktf: No such file or directory");
  const json::Value& features = *status->find("features");
  EXPECT_EQ(status_bridge_keys(features), (std::vector<std::string>{"version", "title", "flags"}));
  EXPECT_EQ(features.find("version")->text, "latest");
  // Only that there are flags is checked, not which, so a new flag does not break this test.
  EXPECT_FALSE(features.find("flags")->members.empty());
  // However many calls came, the first one logged its line once.
  ASSERT_TRUE(status_bridge_ok(bridge, "status", ""));
  // Stopped before the log is read, so a second line written late would be found too.
  EXPECT_EQ(bridge.stop(), 0);
  const std::string log = bridge.stderr_text();
  const std::string line = "[cmd] first status call: the page is running\n";
  // The second search starts one character after the first hit. If there was no hit, npos + 1
  // wraps to 0 and the whole log is searched again, so only the first check fails.
  const std::size_t at = log.find(line);
  EXPECT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find(line, at + 1), std::string::npos) << log;
}

TEST(status_bridge, the_replayed_race_feeds_the_radio_poll_and_the_overlay_poll) {
  BridgeChild bridge(
      [](const TempFolder& home) {
        // The bridge has to find these settings when it starts, so they are written in the
        // callback that prepares the home. The folder is made first because an ofstream does not
        // create one.
        const std::filesystem::path config = home / "config" / "com.wendivalo.app";
        std::filesystem::create_directories(config);
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the callback returns.
        std::ofstream(config / "settings.json")
            << R"({"last_version": "0.13.8", "engineer_on": true, "overlay": "Top"})";
      },
      true, std::string(test_paths::f1_sample) + "@1000");
  ASSERT_GT(bridge.port, 0) << bridge.first_line;
  // The checks below compare several polls with each other, which works only when no new line can
  // come in between. So the test waits for the replay's own closing event.
  ASSERT_TRUE(status_bridge_wait([&] {
    std::optional<json::Value> status = status_bridge_ok(bridge, "status", "{}");
    if (!status) return false;
    for (const json::Value& e : status->find("lmu")->find("recent_events")->items) {
      if (e.find("event")->text == "replay_finished") return true;
    }
    return false;
  }));

  // `after` names the last line a page already has. Numbering starts at 1, so 0 asks for all
  // lines.
  std::optional<json::Value> all = status_bridge_ok(bridge, "radio_since", R"({"after":0})");
  ASSERT_TRUE(all);
  EXPECT_EQ(status_bridge_keys(*all),
            (std::vector<std::string>{"lines", "upcoming", "ptt", "road", "live", "withdrawn"}));
  const std::vector<json::Value>& lines = all->find("lines")->items;
  ASSERT_FALSE(lines.empty()) << "the sample race has radio lines";
  // Starts below the first number and follows the lines. After the loop it holds the newest
  // number, which the later polls send as their `after`.
  std::uint64_t last = 0;
  for (const json::Value& line : lines) {
    EXPECT_EQ(status_bridge_keys(line),
              (std::vector<std::string>{"seq", "t_s", "say", "priority", "clip", "source",
                                        "valid_s", "place", "life"}));
    // Strictly greater, so a repeated number fails just as one out of order does.
    EXPECT_GT(line.find("seq")->unsigned_integer, last);
    last = line.find("seq")->unsigned_integer;
  }
  EXPECT_EQ(lines.front().find("seq")->unsigned_integer, 1u) << "the process's first line";

  // A page that has them all: no line, the rest as before.
  std::optional<json::Value> none =
      status_bridge_ok(bridge, "radio_since", R"({"after":)" + std::to_string(last) + "}");
  ASSERT_TRUE(none);
  EXPECT_EQ(json::write_compact(*none->find("lines")), "[]");
  // `after` cuts the lines only. The other entries are the present state and come complete with
  // each poll, even when there is no new line.
  for (const char* key : {"upcoming", "ptt", "road", "live", "withdrawn"}) {
    EXPECT_EQ(json::write_compact(*none->find(key)), json::write_compact(*all->find(key))) << key;
  }
  // One line short: only the newest.
  std::optional<json::Value> newest =
      status_bridge_ok(bridge, "radio_since", R"({"after":)" + std::to_string(last - 1) + "}");
  ASSERT_TRUE(newest);
  ASSERT_EQ(newest->find("lines")->items.size(), 1u);
  EXPECT_EQ(json::write_compact(newest->find("lines")->items[0]),
            json::write_compact(lines.back()));

  // The overlay: "Top" is no place of the nine, and no game window is in front.
  std::optional<json::Value> overlay =
      status_bridge_ok(bridge, "overlay_poll", R"({"after":)" + std::to_string(last) + "}");
  ASSERT_TRUE(overlay);
  // `engineer_on` comes from the settings written above, `lines` is empty because `after` is the
  // newest number, and `place` is the same "right" that a home without settings gets.
  EXPECT_EQ(json::write_compact(*overlay),
            R"({"show":false,"place":"right","engineer_on":true,"lines":[],"listening":false,)"
            R"("ptt_button":null,"ui_language":null})");
  EXPECT_EQ(bridge.stop(), 0);
}

}  // namespace
}  // namespace wendivalo::app

// The status reply through the dispatcher on an Engine of the test's: its 24
// keys against a small golden reply, the settings it shows and how, the
// account it names without a token, the slots it copies, the switches, and
// `running` from the collector slot's flag.
#include "app/commands/status_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/commands/tests/status_test_support.h"
#include "app/shell/collector_control.h"
#include "app/shell/engine.h"
#include "app/shell/tests/shell_env.h"
#include "base/json.h"
#include "base/json_writer.h"
#include "collector/games/game_setup_checks.h"
#include "collector/status/app_log.h"
#include "collector/status/live_status.h"
#include "collector/testing/temp_folder.h"
#include "engine/features/feature_registry.h"

namespace wendivalo::app {
namespace {

namespace json = base::json;
using collector::LiveStatus;

// Outside a test run: no replay named, no permission asked for.
struct StatusRig {
  // Members are built in declaration order and destroyed in reverse, so both variables are dealt
  // with before engine is constructed and stay so until it is gone. Keep them first.
  EnvVar replay{"WENDIVALO_REPLAY", std::nullopt};
  EnvVar allow{"WENDIVALO_ALLOW_PROD", std::nullopt};
  Engine engine;
  Updates updates;
  // status_commands hands on the addresses of engine and updates, so both have to be declared
  // above this member and the rig has to stay where it was built.
  Commands commands = status_commands(engine, updates);
  // The golden reply repeats this path word for word, so the two change together.
  StatusRig() { engine.recordings_root = "/home/driver/Documents/Wendivalo/recordings"; }
  // change runs with the settings lock held. It must not call set again or take that lock itself,
  // since a std::mutex cannot be locked twice by one thread.
  void set(const std::function<void(Settings&)>& change) {
    std::lock_guard<std::mutex> lock(engine.settings->lock);
    change(engine.settings->settings);
  }
  // The reply's text; fails the test when the call was rejected.
  std::string reply() {
    // EXPECT is used because an ASSERT needs a function that returns void. A rejected call
    // therefore still returns text, cut by three characters like a good one, and the caller's own
    // checks run on that. The size test keeps substr from throwing on a shorter string.
    const std::string out = status_call(commands, "status", "{}");
    EXPECT_TRUE(out.starts_with("ok:")) << out;
    return out.size() > 3 ? out.substr(3) : out;
  }
  // Makes a new status call each time. A test that compares members with each other takes reply()
  // once and picks them out with status_member, so that they come from the same moment.
  std::string key(const std::string& name) { return status_member(reply(), name); }
};

// The order counts, since the test compares this list as a vector. The last three names, lmu,
// game_setup and features, are the ones the golden reply leaves out.
const std::vector<std::string> kStatusKeys = {
    "running",    "engineer_on", "recordings_root",  "library_root",  "backend_url",
    "dev_server", "ui_language", "backend_language", "signed_in",     "account_email",
    "replaying",  "debug_build", "lmu_sync",         "lmu_extra_api", "iracing_side_calls",
    "ptt",        "overlay",     "radio_volume",     "import",        "update",
    "in_session", "lmu",         "game_setup",       "features"};

// Every key but the three that carry whole records (checked on their own).
std::string status_golden(const std::string& url) {
  // The url is pasted in without JSON escaping, so it must hold no quote or backslash, or the
  // golden text no longer parses.
  return R"({"running":true,"engineer_on":true,)"
         R"("recordings_root":"/home/driver/Documents/Wendivalo/recordings",)"
         R"("library_root":"/mnt/laps","backend_url":")" +
         url +
         R"(","dev_server":false,"ui_language":"pt-BR","backend_language":"pt-BR",)"
         R"("signed_in":true,"account_email":"driver@example.org","replaying":false,)"
         R"("debug_build":false,"lmu_sync":true,"lmu_extra_api":false,)"
         R"("iracing_side_calls":true,)"
         R"("ptt":{"enabled":true,"button":null,"microphone":"USB mic"},)"
         R"("overlay":"top-left","radio_volume":55,)"
         R"("import":{"id":3,"recording":"/rec/a","progress":1.0,"done":true,"sessions":2,)"
         R"("error":null},)"
         R"("update":{"version":"0.14.0","mandatory":false,"state":"ask","progress":0.0,)"
         R"("error":null,"failure":null},"in_session":true})";
}

// One reply is checked in three ways: its list of keys, then 21 members against the golden text,
// then lmu and game_setup against what their own writers give.
TEST(status, writes_its_24_keys_in_order_against_the_golden_reply) {
  StatusRig rig;
  rig.set([](Settings& s) {
    s.engineer_on = true;
    s.library_root = "/mnt/laps";
    s.ui_language = "pt-BR";
    // Makes signed_in true and gives the search for a leaked token something to find. The
    // backend's url is left alone, so the reply has to show the default one.
    s.backend.token = "account-token-9f";
    s.backend.language = "pt-BR";
    s.backend.email = "driver@example.org";
    s.lmu_sync = true;
    s.lmu_extra_api = false;
    s.iracing_side_calls = true;
    s.ptt.enabled = true;
    s.ptt.microphone = "USB mic";
    s.overlay = "top-left";
    s.radio_volume = 55;
  });
  // No collector is started here: setting the flag by hand is enough for running to read true.
  rig.engine.collector.running->store(true);
  // The f1 link's in_session is what the golden in_session of true rests on, and the radio line is
  // looked for in the lmu record at the end.
  rig.engine.live->with([](LiveStatus& s) {
    s.game_running = true;
    s.f1.emplace();
    s.f1->port = 20777;
    s.f1->connected = true;
    s.f1->in_session = true;
    collector::RadioLine line;
    line.seq = 4;
    line.t_s = 1.5;
    line.say = "Go.";
    s.radio.push_back(line);
  });
  {
    std::lock_guard<std::mutex> lock(rig.engine.import->lock);
    rig.engine.import->progress = ImportProgress{3, "/rec/a", 1.0, true, 2, std::nullopt};
  }
  {
    std::lock_guard<std::mutex> lock(rig.updates.offer.lock);
    // The sixth field, failure, is not given and has to come out as null. The progress of 0 is
    // written as 0.0.
    rig.updates.offer.offer = UpdateOffer{"0.14.0", false, "ask", 0, std::nullopt};
  }
  const std::string text = rig.reply();
  // A missing, extra or swapped key fails here, which the member loop below would not notice for
  // keys that only the reply has.
  EXPECT_EQ(status_keys(text), kStatusKeys);
  // Searches the whole text, so a token inside one of the nested records would be found too.
  EXPECT_EQ(text.find("account-token-9f"), std::string::npos);

  auto got = json::parse(text);
  auto want = json::parse(status_golden(collector::backend_default().url));
  ASSERT_TRUE(got && want);
  // Parsing and writing again must give the same bytes, so a stray space or another way of writing
  // a number fails.
  EXPECT_EQ(text, json::write_compact(*got)) << "compact";
  for (const json::Member& m : want->members) {
    const json::Value* value = got->find(m.key);
    // ASSERT, because the pointer is dereferenced on the next line.
    ASSERT_TRUE(value) << m.key;
    EXPECT_EQ(json::write_compact(*value), json::write_compact(m.value)) << m.key;
  }
  // The records, as their own writers give them for the same copy.
  const LiveStatus live = collector::live_status_snapshot(*rig.engine.live);
  // The copy was taken after the reply. The two agree because nothing writes to live in between.
  EXPECT_EQ(status_member(text, "lmu"), collector::live_status_to_json(live));
  EXPECT_EQ(status_member(text, "game_setup"),
            json::write_compact(
                collector::game_setup_checks_to_value(collector::setup_game_checks(live))));
  // The comparison above would also hold if the writer dropped the radio line, so this looks for
  // the line itself.
  EXPECT_NE(status_member(text, "lmu").find(R"("say":"Go.")"), std::string::npos);
}

TEST(status, holds_the_radio_volume_between_20_and_100) {
  struct Row {
    std::optional<std::uint8_t> stored;
    const char* shown;
  };
  // The rows stand on both sides of the two bounds: 19 is raised to 20 while 21 stays, and 150 is
  // lowered to 100. A missing value gives 100 but a stored 0 gives 20, so the two must not be
  // treated alike.
  const Row rows[] = {
      {std::nullopt, "100"}, {0, "20"},    {19, "20"},  {20, "20"}, {21, "21"}, {55, "55"},
      {100, "100"},          {150, "100"}, {255, "100"}};
  StatusRig rig;
  for (const Row& row : rows) {
    rig.set([&](Settings& s) { s.radio_volume = row.stored; });
    // The cast makes a failure print a number, as a uint8_t would be streamed as a character. -1
    // stands for no stored value.
    EXPECT_EQ(rig.key("radio_volume"), row.shown) << (row.stored ? int(*row.stored) : -1);
  }
}

TEST(status, shows_one_of_the_nine_places_or_right) {
  struct Row {
    std::optional<std::string> stored;
    const char* shown;
  };
  // The match is exact: "Top" and "OFF" differ from a known place only in case and "left " only by
  // a space at the end, and all three fall back to "right", as an empty or missing value does.
  const Row rows[] = {
      {std::nullopt, "right"}, {"", "right"},  {"Top", "right"}, {"middle", "right"},
      {"OFF", "right"},        {"off", "off"}, {"top", "top"},   {"bottom-right", "bottom-right"},
      {"left ", "right"}};
  StatusRig rig;
  for (const Row& row : rows) {
    rig.set([&](Settings& s) { s.overlay = row.stored; });
    EXPECT_EQ(rig.key("overlay"), std::string("\"") + row.shown + "\"")
        << row.stored.value_or("(none)");
  }
}

TEST(status, names_the_effective_account_and_never_a_token) {
  // test_run both sets the replay variable and is the value expected for replaying. The fields
  // from dev_server on are expected results.
  struct Row {
    const char* what;
    bool test_run;
    std::optional<DevServer> dev;
    bool dev_server;
    std::string url;
    bool signed_in;
    const char* email;
  };
  const std::string fallback = collector::backend_default().url;
  // A dev server takes the place of the saved account: the email is empty even though one is
  // stored, and signed_in depends on whether the dev server's token is empty. A test run shuts out
  // the saved account but not a dev server.
  const Row rows[] = {
      {"dev server with a token", false, DevServer{"http://127.0.0.1:8080", "dev-token-1e"}, true,
       "http://127.0.0.1:8080", true, ""},
      {"dev server without a token", false, DevServer{"http://127.0.0.1:8080", ""}, true,
       "http://127.0.0.1:8080", false, ""},
      {"dev server in a test run", true, DevServer{"http://127.0.0.1:9", "dev-token-1e"}, true,
       "http://127.0.0.1:9", true, ""},
      {"the saved account", false, std::nullopt, false, fallback, true, "driver@example.org"},
      {"a test run without permission", true, std::nullopt, false, fallback, false, ""},
  };
  for (const Row& row : rows) {
    StatusRig rig;
    // Set after the rig is built, so the reply has to pick the variable up later than the Engine's
    // construction. It is destroyed before the rig, whose own replay member covers the same
    // variable.
    std::optional<EnvVar> replay;
    if (row.test_run) replay.emplace("WENDIVALO_REPLAY", "/nowhere");
    rig.set([&](Settings& s) {
      s.backend.token = "account-token-9f";
      s.backend.email = "driver@example.org";
      s.backend.language = "pt-BR";
      s.dev_server = row.dev;
    });
    const std::string text = rig.reply();
    EXPECT_EQ(status_member(text, "dev_server"), row.dev_server ? "true" : "false") << row.what;
    EXPECT_EQ(status_member(text, "backend_url"), "\"" + row.url + "\"") << row.what;
    EXPECT_EQ(status_member(text, "signed_in"), row.signed_in ? "true" : "false") << row.what;
    EXPECT_EQ(status_member(text, "account_email"), std::string("\"") + row.email + "\"")
        << row.what;
    // The language still comes from the saved backend settings when a dev server is in use.
    EXPECT_EQ(status_member(text, "backend_language"), "\"pt-BR\"") << row.what;
    EXPECT_EQ(status_member(text, "replaying"), row.test_run ? "true" : "false") << row.what;
    // "token-" occurs in both "account-token-9f" and "dev-token-1e", so one search covers the two
    // tokens.
    EXPECT_EQ(text.find("token-"), std::string::npos) << row.what;
  }
}

TEST(status, copies_the_import_and_the_offer_or_gives_null) {
  StatusRig rig;
  // A new Engine and Updates hold no import and no offer, and both keys are still present with
  // null.
  EXPECT_EQ(rig.key("import"), "null");
  EXPECT_EQ(rig.key("update"), "null");
  {
    std::lock_guard<std::mutex> lock(rig.engine.import->lock);
    rig.engine.import->progress = ImportProgress{1, "/rec/b", 0.25, false, std::nullopt, {}};
  }
  EXPECT_EQ(rig.key("import"),
            R"({"id":1,"recording":"/rec/b","progress":0.25,"done":false,"sessions":null,)"
            R"("error":null})");
  {
    std::lock_guard<std::mutex> lock(rig.engine.import->lock);
    // Changes the record stored above in place, so the optional must already hold one. The whole
    // number 1 has to be written as 1.0.
    rig.engine.import->progress->progress = 1;
    rig.engine.import->progress->done = true;
    rig.engine.import->progress->error = "no frames";
  }
  // A finished import stays in the reply until it is dismissed.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(rig.key("import"),
              R"({"id":1,"recording":"/rec/b","progress":1.0,"done":true,"sessions":null,)"
              R"("error":"no frames"})");
  }
  {
    std::lock_guard<std::mutex> lock(rig.updates.offer.lock);
    rig.updates.offer.offer = UpdateOffer{"0.14.0", true, "failed", 0.5, "disk full", "install"};
  }
  EXPECT_EQ(rig.key("update"),
            R"({"version":"0.14.0","mandatory":true,"state":"failed","progress":0.5,)"
            R"("error":"disk full","failure":"install"})");
}

TEST(status, lists_every_switch_and_the_values_only_when_the_set_has_some) {
  StatusRig rig;
  engine::Set set;
  set.version = "v7";
  set.title = "Quiet radio";
  // The set is installed without naming an Engine, so it does not go away with the rig. The empty
  // set installed further down takes it out again.
  engine::feature_overrides_install(set);
  std::string features = rig.key("features");
  auto doc = json::parse(features);
  ASSERT_TRUE(doc);
  // This set carries a version and a title but no values, so exactly these three keys are
  // expected.
  EXPECT_EQ(status_keys(features), (std::vector<std::string>{"version", "title", "flags"}));
  EXPECT_EQ(doc->find("version")->text, "v7");
  EXPECT_EQ(doc->find("title")->text, "Quiet radio");
  std::vector<std::string> flags;
  for (const json::Member& m : doc->find("flags")->members) flags.push_back(m.key);
  std::vector<std::string> table;
  for (const engine::Feature& row : engine::feature_table()) table.emplace_back(row.name);
  // Only the table's names are sorted, not the reply's, so the reply itself has to list the
  // switches by name, with none missing or added.
  std::sort(table.begin(), table.end());
  EXPECT_EQ(flags, table);
  for (const json::Member& m : doc->find("flags")->members) {
    EXPECT_EQ(m.value.boolean, engine::feature_on(m.key)) << m.key;
  }
  engine::feature_overrides_install(engine::Set{});
  features = rig.key("features");
  // With an empty set the version reads "latest" and the title is empty. Only the start is
  // compared, because the flags follow.
  EXPECT_TRUE(features.starts_with(R"({"version":"latest","title":"","flags":{)")) << features;
}

TEST(status, reads_running_from_the_slot_flag_without_waiting_on_the_slot) {
  StatusRig rig;
  rig.engine.collector.running->store(true);
  // A restart holds the slot while it joins the collector.
  std::unique_lock<std::mutex> slot(rig.engine.collector.lock);
  // The call needs a thread of its own while this one holds the slot. If status waited for the
  // slot, the future would not be ready within the five seconds.
  auto reply = std::async(std::launch::async, [&] { return rig.key("running"); });
  ASSERT_EQ(reply.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(reply.get(), "true");
  slot.unlock();

  // A collector whose thread ended by itself keeps its handle and reads false.
  collector::testing::TempFolder home;
  // A real collector is started below, so its folders are moved from the rig's made-up path into
  // the temporary one.
  rig.engine.documents_dir = home / "Documents";
  rig.engine.recordings_root = home / "Documents" / "recordings";
  rig.engine.sessions_root = home / "Documents" / "sessions";
  // Names a recording that does not exist, which makes the collector's thread end by itself. It is
  // declared after the rig and so overrides the rig's cleared variable.
  EnvVar replay("WENDIVALO_REPLAY", (home / "no-recording").string());
  collector_start(rig.engine);
  // Waits at most 3000 times 10 ms, about 30 seconds, and leaves as soon as the flag drops.
  for (int i = 0; i < 3000 && rig.engine.collector.running->load(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The handle is still there after the thread has ended, so a running value taken from the handle
  // would wrongly read true.
  EXPECT_TRUE(rig.engine.collector.handle);
  const std::string text = rig.reply();
  EXPECT_EQ(status_member(text, "running"), "false");
  EXPECT_NE(status_member(text, "lmu").find("replay: no shm.ktf"), std::string::npos);
  // Stops the collector while the temporary folder and the replay variable still exist.
  collector_stop(rig.engine);
}

TEST(status, takes_in_session_and_lmu_from_one_copy) {
  StatusRig rig;
  std::atomic<bool> stop{false};
  // Starts from a matching pair, a link out of session with the track "none", so a reply made
  // before the writer's first turn passes as well.
  rig.engine.live->with([](LiveStatus& s) {
    s.f1.emplace();
    s.f1->track = "none";
  });
  // A writer that turns the session on and off with the F1 link's track.
  std::thread writer([&] {
    for (bool on = false; !stop.load(); on = !on) {
      // Both fields change inside one call of with, so a single copy cannot hold a new flag beside
      // an old track.
      rig.engine.live->with([&](LiveStatus& s) {
        s.f1.emplace();
        s.f1->in_session = on;
        s.f1->track = on ? "Monza" : "none";
      });
    }
  });
  // If status took in_session and lmu from two copies, the writer could get in between and a reply
  // would pair true with "none" or false with "Monza".
  for (int i = 0; i < 300; ++i) {
    const std::string text = rig.reply();
    const bool in_session = status_member(text, "in_session") == "true";
    const std::string lmu = status_member(text, "lmu");
    // Keep this an EXPECT: an early return would destroy the writer while it is still joinable,
    // and that ends the process.
    EXPECT_NE(lmu.find(in_session ? R"("track":"Monza")" : R"("track":"none")"), std::string::npos)
        << i;
  }
  stop = true;
  writer.join();
}

TEST(status, logs_the_first_call_once_with_two_pages_polling) {
  StatusRig rig;
  std::vector<std::thread> pages;
  std::atomic<int> ok{0};
  for (int p = 0; p < 2; ++p) {
    pages.emplace_back([&] {
      // The payload is empty here, where reply() sends "{}", and both have to be accepted. Two
      // pages of 20 calls make the 40 expected below.
      for (int i = 0; i < 20; ++i) ok += status_call(rig.commands, "status", "").starts_with("ok:");
    });
  }
  for (std::thread& t : pages) t.join();
  EXPECT_EQ(ok.load(), 40);
  int logged = 0;
  // applog_since is not given the Engine, so its lines are not limited to this rig. A line counts
  // only when it equals kFirstStatusLine as a whole.
  for (const json::Value& line : collector::applog_since(600).items) {
    if (line.find("line")->text == kFirstStatusLine) ++logged;
  }
  EXPECT_EQ(logged, 1);
}

}  // namespace
}  // namespace wendivalo::app

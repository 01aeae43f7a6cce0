// The set-up step in the test's own process, on the fake host, with a temp
// home and configuration and Documents folders: what it reads, writes, logs
// and registers. The collector it starts is the real one, on a replay of a
// folder that does not exist, so it ends at once and binds no port.
#include "app/shell/app_setup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/commands/app_invoke_handler.h"
#include "app/commands/call.h"
#include "app/settings/settings.h"
#include "app/shell/engine.h"
#include "app/shell/tests/shell_env.h"
#include "app/shell/window_icons.h"
#include "base/json.h"
#include "collector/records/saved_sessions.h"
#include "collector/server/backend_client.h"
#include "collector/server/feature_fetch.h"
#include "collector/status/app_log.h"
#include "collector/testing/saved_session_fixtures.h"
#include "collector/testing/stub_server.h"
#include "collector/testing/temp_folder.h"
#include "engine/features/feature_registry.h"
#include "platform/webview/web_view_fake.h"

namespace wendivalo::app {
namespace {

using collector::testing::StubReply;
using collector::testing::StubRequest;
using collector::testing::StubServer;
using collector::testing::TempFolder;

// A file that cannot be opened reads as the empty text, so a comparison with expected content
// fails instead of throwing.
std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The app log's lines after the marker this rig logged first.
std::vector<std::string> lines_after(const std::string& marker) {
  std::vector<std::string> lines;
  bool seen = false;
  const base::json::Value recent = collector::applog_since(1e9);
  for (const base::json::Value& entry : recent.items) {
    const base::json::Value* line = entry.find("line");
    if (line == nullptr) continue;
    // Tested before `seen` is updated, so the marker itself is left out. When the marker is not in
    // the log the result is empty.
    if (seen) lines.push_back(line->text);
    if (line->text == marker) seen = true;
  }
  return lines;
}

bool has_line(const std::vector<std::string>& lines, const std::string& start) {
  for (const std::string& l : lines) {
    if (l.starts_with(start)) return true;
  }
  return false;
}

// The order of the members matters: `home` comes first because the environment values are built
// from its path, and `host` comes before `commands`, which is given its address. Destruction runs
// the other way round, so the App goes while the folder and the environment are still there.
struct SetupRig {
  TempFolder home;
  EnvVar home_var{"HOME", home.path().string()};
  EnvVar config_var{"XDG_CONFIG_HOME", (home / "cfg").string()};
  EnvVar documents_var{"XDG_DOCUMENTS_DIR", (home / "docs").string()};
  EnvVar replay_var{"WENDIVALO_REPLAY", (home / "no-recording").string()};
  // With WENDIVALO_REPLAY set above and this one absent, production_server_allowed() is false: a
  // set-up in this rig counts as a test run without access to the production server.
  EnvVar allow_var{"WENDIVALO_ALLOW_PROD", std::nullopt};
  platform::FakeWebViewHost fake;
  platform::WebViewHost host = fake.host();
  Commands commands = commands_make(ManagedState{}, &host, nullptr);
  App app;
  std::string marker;
  // Read before set-up points the process-wide path into this rig's folder, so that the destructor
  // can put the earlier value back.
  std::optional<std::filesystem::path> saved_features_path = collector::features_save_path();

  SetupRig() {
    // The App points at members of this same object, so a rig must not be copied or moved.
    app.host = &host;
    app.commands = &commands;
  }
  ~SetupRig() {
    // The members are still alive while this body runs, so the exit is handled with the Engine and
    // the temp folder in place.
    app_run_event(app, RunEvent::exit);
    collector::features_save_path_set(saved_features_path);
  }
  // As the next start of the program: a new Engine from the same files.
  void restart() {
    app_run_event(app, RunEvent::exit);
    app.engine.reset();
    app.updates.reset();
    // The managed state holds plain pointers to the Engine and the updates record destroyed just
    // above; it is emptied so that no command can follow them. The folder and environment stay,
    // which is what makes the next setup() a second start.
    commands.state = ManagedState{};
  }

  std::filesystem::path config() const { return home / "cfg" / "com.wendivalo.app"; }
  void settings_file(const std::string& text) const {
    std::filesystem::create_directories(config());
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before set-up reads it.
    std::ofstream(config() / "settings.json", std::ios::binary) << text;
  }
  base::Result<void> setup() {
    // Static, so the number goes on across rigs. The app log is shared by the whole process, and a
    // repeated marker would make lines_after begin at an earlier run.
    static int runs = 0;
    marker = "[test] set-up " + std::to_string(++runs);
    collector::applog_line(marker);
    return app_setup(app);
  }
  std::vector<std::string> lines() const { return lines_after(marker); }
  // A synchronous command as a page calls it; none when it did not settle.
  std::optional<ReplyOutcome> invoke(const std::string& name, const std::string& args) {
    // The reply writes to this local by reference, so the helper suits commands that settle before
    // app_invoke_handler returns.
    std::optional<ReplyOutcome> outcome;
    Call call{name, args, "main", Reply([&](ReplyOutcome o) { outcome = std::move(o); })};
    EXPECT_TRUE(app_invoke_handler(commands, call));
    return outcome;
  }
  std::string app_version() {
    // Stays empty when the reply is anything but JSON, which no expected value in these tests
    // matches.
    std::string answer;
    Call call{"app_version", std::string(), "main", Reply([&](ReplyOutcome o) {
                if (const auto* json = std::get_if<ReplyJson>(&o)) answer = json->json;
              })};
    EXPECT_TRUE(app_invoke_handler(commands, call));
    return answer;
  }
};

// Every name in the folder, and whether settings.json is for its owner only.
std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  // With the error code a missing folder gives an empty list instead of an exception.
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    names.push_back(e.path().filename().string());
  }
  // Directory order is unspecified; sorting makes the list comparable with a fixed one.
  std::sort(names.begin(), names.end());
  return names;
}

unsigned mode_of(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  // Drops the file type and keeps the permission bits. The 0 returned for a missing file cannot be
  // mistaken for 0600.
  return st.st_mode & 0777u;
}

// "Updated" needs a settings file that could be read and that names another version or none. A
// missing file and an unreadable one count as a first start: the version is stamped, but not
// announced as new. The expected texts spell the version out, so they have to change together with
// kAppVersion.
TEST(app_setup, marks_a_new_version_and_saves_the_settings_once) {
  struct Row {
    const char* name;
    std::optional<std::string> file;
    bool updated;
    bool rewritten;
    std::vector<std::string> files_after;
  };
  const Row rows[] = {
      {"no file", std::nullopt, false, true, {"settings.json"}},
      {"no last_version", R"({"engineer_on": true})", true, true, {"settings.json"}},
      {"an older version",
       R"({"engineer_on": true, "last_version": "0.13.7"})",
       true,
       true,
       {"settings.json"}},
      {"this version",
       R"({"engineer_on": true, "last_version": "0.13.8"})",
       false,
       false,
       {"settings.json"}},
      {"not JSON", "{not json", false, true, {"settings.json", "settings.json.bad"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetupRig rig;
    if (row.file) rig.settings_file(*row.file);
    ASSERT_TRUE(rig.setup());
    EXPECT_EQ(rig.app.engine->updated, row.updated);
    EXPECT_EQ(rig.app_version(), row.updated ? R"(["0.13.8",true])" : R"(["0.13.8",false])");
    const std::string after = file_text(rig.config() / "settings.json");
    if (row.rewritten) {
      auto doc = base::json::parse(after);
      ASSERT_TRUE(doc) << after;
      ASSERT_NE(doc->find("last_version"), nullptr);
      EXPECT_EQ(doc->find("last_version")->text, "0.13.8");
      EXPECT_EQ(mode_of(rig.config() / "settings.json"), 0600u);
    } else {
      // Compared byte for byte: a rewrite with the same values but another layout would fail here
      // too.
      EXPECT_EQ(after, *row.file);
    }
    // Nothing beside it: no temporary file, no key without a token.
    EXPECT_EQ(names_in(rig.config()), row.files_after);
    // The unreadable text is kept under another name, and the program goes on with default
    // settings plus the version stamp.
    if (row.file && *row.file == "{not json") {
      EXPECT_EQ(file_text(rig.config() / "settings.json.bad"), "{not json");
      EXPECT_TRUE(has_line(rig.lines(), "[app] settings.json not read ("));
      EXPECT_EQ(*rig.app.engine->settings->settings.last_version, "0.13.8");
      EXPECT_EQ(rig.app.engine->settings->settings.f1_port, 20777);
      EXPECT_TRUE(rig.app.engine->settings->settings.lmu_extra_api);
    }
    // The next start finds its own version.
    rig.restart();
    // Whatever the row began with, the file now names this version, so the second start must not
    // report an update.
    ASSERT_TRUE(rig.setup());
    EXPECT_FALSE(rig.app.engine->updated);
    EXPECT_EQ(rig.app_version(), R"(["0.13.8",false])");
  }
}

TEST(app_setup, goes_on_in_memory_when_the_configuration_folder_cannot_be_made) {
  SetupRig rig;
  // A plain file stands where the parent folder should be. Creating the folder then fails whatever
  // rights the user has, which a permission change would not achieve for root.
  std::ofstream(rig.home / "cfg") << "a file where the folder goes";
  ASSERT_TRUE(rig.setup());
  const std::vector<std::string> lines = rig.lines();
  EXPECT_TRUE(has_line(lines, "[app] settings not saved: ")) << ::testing::PrintToString(lines);
  // The stamp was applied in memory before the write failed, and it stays there.
  EXPECT_EQ(rig.app.engine->settings->settings.last_version, "0.13.8");
  EXPECT_EQ(rig.app_version(), R"(["0.13.8",false])");
}

TEST(app_setup, signs_out_an_account_saved_for_another_address) {
  const std::string def = collector::backend_default().url;
  struct Row {
    const char* name;
    std::string url;
    collector::Backend want;
  };
  // The address is compared as exact text, so a single trailing slash is enough to sign the
  // account out. The language survives in each row, and an empty address keeps its token and
  // e-mail.
  const Row rows[] = {
      {"another address", "https://old.example", {def, "", "pt-BR", ""}},
      {"the default with a slash", def + "/", {def, "", "pt-BR", ""}},
      {"the default", def, {def, "tok", "pt-BR", "a@b"}},
      {"empty", "", {"", "tok", "pt-BR", "a@b"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetupRig rig;
    // last_version is already the running one, so the version stamp gives no reason to save. The
    // comparison at the end then shows that pointing the account at the default server does not
    // write the file either.
    const std::string text = R"({"last_version": "0.13.8", "backend": {"url": ")" + row.url +
                             R"(", "token": "tok", "language": "pt-BR", "email": "a@b"}})";
    rig.settings_file(text);
    ASSERT_TRUE(rig.setup());
    EXPECT_EQ(rig.app.engine->settings->settings.backend, row.want);
    // This version's file is not written: the change waits for the next save.
    EXPECT_EQ(file_text(rig.config() / "settings.json"), text);
  }
}

TEST(app_setup, puts_a_saved_feature_set_in_force_and_passes_a_broken_one_over) {
  // The feature overrides belong to the process, not to the rig, so the set in force is remembered
  // here and installed again after the rows.
  engine::Set before = engine::feature_overrides_current();
  before.version = engine::feature_overrides_installed_version();  // "" reads "latest"
  struct Row {
    const char* name;
    std::string file;
    std::string version;  // installed afterwards
  };
  // The order of the rows counts: the second expects "71" because the first installed it and a
  // broken file leaves the installed set in place.
  const Row rows[] = {
      {"valid", R"({"version": "71", "flags": {"s14.f1": true}})", "71"},
      {"broken", R"({"version": "72", "flags": )", "71"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetupRig rig;
    std::filesystem::create_directories(rig.config());
    std::ofstream(rig.config() / "engineer-version.json") << row.file;
    ASSERT_TRUE(rig.setup());
    EXPECT_EQ(engine::feature_overrides_installed_version(), row.version);
    EXPECT_EQ(engine::feature_overrides_current().version, row.version);
    EXPECT_EQ(collector::features_save_path(), rig.config() / "engineer-version.json");
    // The broken file is passed over without a log line under this prefix.
    EXPECT_FALSE(has_line(rig.lines(), "[features]"));
  }
  engine::feature_overrides_install(before);
}

TEST(app_setup, closes_the_sessions_left_in_progress) {
  using collector::testing::saved_record;
  SetupRig rig;
  const std::filesystem::path sessions = rig.home / "docs" / "Wendivalo" / "sessions";
  // Two records are left in progress, a race and a practice, and a third is already closed. The
  // count in the log must therefore be 2, and the two open ones end differently: the race as
  // abandoned, the practice as finished.
  ASSERT_TRUE(collector::testing::saved_folder_put(
      sessions,
      saved_record("100-race1", "race", 1, 100.0, 60.0, engine::SessionStatus::in_progress)));
  ASSERT_TRUE(collector::testing::saved_folder_put(
      sessions, saved_record("200-practice1", "practice", 1, 200.0, 60.0,
                             engine::SessionStatus::in_progress)));
  ASSERT_TRUE(
      collector::testing::saved_folder_put(sessions, saved_record("300-race1", "race", 1, 300.0)));
  ASSERT_TRUE(rig.setup());
  std::vector<std::string> lines = rig.lines();
  // Counts whole equal lines, so a wrong number and a line logged twice both fail.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "[app] closed 2 session(s) left in progress"), 1)
      << ::testing::PrintToString(lines);
  std::vector<engine::SessionRecord> listed = collector::local_sessions_list(sessions);
  ASSERT_EQ(listed.size(), 3u);
  for (const engine::SessionRecord& r : listed) {
    SCOPED_TRACE(r.id);
    if (r.id == "100-race1") {
      EXPECT_EQ(r.status, engine::SessionStatus::abandoned);
    } else {
      EXPECT_EQ(r.status, engine::SessionStatus::finished);
    }
    // Closing a session must also give it an end time, not just a new status.
    ASSERT_TRUE(r.ended_unix);
  }
  // None left: no line at the next start.
  rig.restart();
  ASSERT_TRUE(rig.setup());
  EXPECT_FALSE(has_line(rig.lines(), "[app] closed "));
}

TEST(app_setup, logs_in_order_and_makes_no_folder_of_its_own) {
  SetupRig rig;
  // Makes the overlay window fail to open. Set-up must still succeed and leave only a log line
  // about it.
  rig.fake.fail_windows(std::string("no display"));
  ASSERT_TRUE(rig.setup());
  const std::vector<std::string> lines = rig.lines();
  // Stops the test here when there are too few lines, since the next two checks index into the
  // list.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "[app] starting");
  EXPECT_EQ(lines[1], kTestRunLine);
  EXPECT_TRUE(has_line(lines, "[app] in-game box: no display"));
  // The saved sessions' folder appears only when its writer first writes.
  EXPECT_FALSE(std::filesystem::exists(rig.home / "docs" / "Wendivalo" / "sessions"));
  // Both records are managed once the step is done.
  EXPECT_EQ(rig.commands.state.engine, rig.app.engine.get());
  EXPECT_EQ(rig.commands.state.updates, rig.app.updates.get());
  EXPECT_FALSE(rig.app.updates->offer.offer);
}

TEST(app_setup, registers_ui_log_over_the_engines_account_of_the_moment) {
  StubServer server;
  server.on("POST", "/v1/app/errors", StubReply::json("{}"));
  SetupRig rig;
  ASSERT_TRUE(rig.setup());
  auto account = [&](const std::string& token) {
    // The collector started by set-up shares these settings, so the test changes them under their
    // lock, as the program does.
    std::lock_guard<std::mutex> lock(rig.app.engine->settings->lock);
    rig.app.engine->settings->settings.dev_server = DevServer{server.url(), token};
  };
  // Signed out: the line and nothing sent.
  account("");
  EXPECT_EQ(rig.invoke("ui_log", R"({"message":"setup-uilog-out"})"),
            std::optional<ReplyOutcome>(ReplyJson{"null"}));
  EXPECT_EQ(lines_after(rig.marker).back(), "[ui] setup-uilog-out");
  // A sign-in reaches the next call: the report goes to the Engine's server.
  account("tok-setup");
  EXPECT_EQ(rig.invoke("ui_log", R"({"message":"setup-uilog-in"})"),
            std::optional<ReplyOutcome>(ReplyJson{"null"}));
  // The report may arrive after the command has answered, so the test waits for it, five seconds
  // at most.
  ASSERT_TRUE(server.wait_for_requests(1, std::chrono::seconds(5)));
  const std::vector<StubRequest> sent = server.requests();
  // Exactly one request also proves the negative: the signed-out call before it sent nothing.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(base::json::parse(sent[0].body)->find("message")->text, "setup-uilog-in");
  EXPECT_EQ(sent[0].header("Authorization"), "Bearer tok-setup");
}

TEST(app_setup, starts_the_loops_after_the_collector_and_before_the_overlay_and_registration) {
  SetupRig rig;
  int calls = 0;
  // The hook is used as a probe: its checks run in the middle of set-up and see what exists at
  // that moment. `calls` is tested afterwards because a hook that was never called would let them
  // all pass unseen.
  rig.app.start_loops = [&](Engine& engine) {
    ++calls;
    {
      std::lock_guard<std::mutex> slot(engine.collector.lock);
      EXPECT_TRUE(engine.collector.handle.has_value());  // step 11 came first
    }
    EXPECT_TRUE(rig.fake.windows().empty());        // the overlay (14) comes after
    EXPECT_EQ(rig.commands.state.engine, nullptr);  // and the registration (15)
    EXPECT_EQ(engine.recordings_root, rig.home / "docs" / "Wendivalo" / "recordings");
    EXPECT_EQ(engine.sessions_root, rig.home / "docs" / "Wendivalo" / "sessions");
  };
  ASSERT_TRUE(rig.setup());
  EXPECT_EQ(calls, 1);
  // The same list was empty inside the hook, so the overlay was opened between the two checks.
  EXPECT_EQ(rig.fake.windows().size(), 1u);
}

TEST(app_setup, opens_the_overlay_and_gives_the_main_window_its_icon) {
  SetupRig rig;
  rig.app.main_window = true;
  // A fixed answer for the theme makes the expected icon independent of the desktop the test runs
  // on.
  rig.app.theme_dark = [] { return std::optional<bool>(true); };
  ASSERT_TRUE(rig.setup());
  const std::vector<platform::WindowSpec> windows = rig.fake.windows();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].label, "overlay");
  EXPECT_EQ(windows[0].size, (platform::WindowSize{440, 84}));
  EXPECT_FALSE(has_line(rig.lines(), "[app] in-game box"));
  const std::vector<platform::FakeIcon> icons = rig.fake.icons();
  // One icon in total: opening the overlay sets none, and the main window gets its own once.
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].label, "main");
  EXPECT_TRUE(icons[0].icon == window_icon_for_theme(true));
}

TEST(app_setup, fails_without_a_home_for_the_configuration) {
  SetupRig rig;
  // Declared after the rig, so these override the variables it set and are gone before it is
  // destroyed.
  EnvVar no_home("HOME", std::nullopt);
  EnvVar no_config("XDG_CONFIG_HOME", std::nullopt);
  const auto r = rig.setup();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), kNoConfigFolder);
  // The failure comes before an Engine is made, so the rig's destructor handles an exit without
  // one.
  EXPECT_FALSE(rig.app.engine);
}

TEST(app_window_event, closes_on_main_and_follows_the_theme) {
  platform::FakeWebViewHost fake;
  platform::WebViewHost host = fake.host();
  app_window_event(host, platform::WindowCloseRequested{"overlay"});
  // Checked before the main window is closed, since the final list alone would not tell which
  // window caused the quit.
  EXPECT_TRUE(fake.quits().empty());
  app_window_event(host, platform::WindowThemeChanged{"overlay", false});
  app_window_event(host, platform::WindowThemeChanged{"main", true});
  const std::vector<platform::FakeIcon> icons = fake.icons();
  ASSERT_EQ(icons.size(), 2u);
  EXPECT_EQ(icons[0].label, "overlay");
  EXPECT_TRUE(icons[0].icon == window_icon_for_theme(false));
  EXPECT_EQ(icons[1].label, "main");
  EXPECT_TRUE(icons[1].icon == window_icon_for_theme(true));
  // The overlay being open does not keep the application alive.
  app_window_event(host, platform::WindowCloseRequested{"main"});
  // Equal to a list with the single element 0: one quit, with exit code 0.
  EXPECT_EQ(fake.quits(), std::vector<int>{0});
}

TEST(app_run_event, passes_an_exit_with_an_empty_slot_through) {
  App app;
  app_run_event(app, RunEvent::exit);  // no Engine at all
  // A fresh Engine whose collector was not started: the exit must neither fail on the empty slot
  // nor mark the collector as running.
  app.engine = std::make_unique<Engine>();
  app_run_event(app, RunEvent::exit);
  EXPECT_FALSE(app.engine->collector.handle);
  EXPECT_FALSE(app.engine->collector.running->load());
}

}  // namespace
}  // namespace wendivalo::app

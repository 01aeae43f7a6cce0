// The settings changes on an Engine with the real collector thread (the
// sample race replayed) and a real settings file: the value rules, the save
// that fails, the restart that follows only a successful save, the radio
// levels from a server reply and the server's error text.
#include "app/shell/settings_changes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/settings/settings.h"
#include "app/settings/settings_file.h"
#include "app/shell/collector_control.h"
#include "app/shell/engine.h"
#include "app/shell/server_error_detail.h"
#include "app/shell/settings_update.h"
#include "app/shell/tests/shell_env.h"
#include "app/shell/tests/shell_test_support.h"
#include "base/json.h"
#include "base/testing/test_paths.h"
#include "collector/engineer/engineer_state.h"
#include "collector/ptt/ptt_button.h"
#include "collector/status/live_status.h"
#include "collector/testing/stub_server.h"
#include "collector/testing/temp_folder.h"
#include "engine/guard/review/radio_levels.h"
#include "platform/secret_store.h"

namespace wendivalo::app {
namespace {

using collector::testing::TempFolder;
using namespace std::chrono_literals;

// The bytes are read as stored, with no newline conversion. A file that cannot be opened gives an
// empty string and no error.
std::string setting_file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// An Engine whose settings.json is in a temp home. Every collector it
// starts, by `start` or by a restart, replays the sample race at `speed`.
struct SettingRig {
  // The order of the members matters: `config` is built from `home`, and destruction runs
  // backwards, so the engine goes before the variable and the folder it was set up with.
  TempFolder home;
  EnvVar replay;
  Engine engine;
  std::filesystem::path config = home / "config";

  // The replay variable holds the sample's path, an "@" and the speed, so a speed of "1000" ends
  // the value in "@1000". It is set before the Engine is built and stays set for later restarts.
  explicit SettingRig(const std::string& speed = "1")
      : replay("WENDIVALO_REPLAY", std::string(test_paths::f1_sample) + "@" + speed) {
    engine.documents_dir = home / "Documents";
    engine.recordings_root = engine.documents_dir / "Wendivalo" / "recordings";
    engine.sessions_root = engine.documents_dir / "Wendivalo" / "sessions";
    engine.settings_path = config / "settings.json";
    // The file gets a fake secret store, so the tokens saved by these tests do not go to the store
    // of the user's system.
    engine.settings_file =
        std::make_shared<SettingsFile>(engine.settings_path, platform::secret_store_fake());
  }
  // The body of a destructor runs before the members are destroyed, so the collector is stopped
  // while the engine and the temp folder still exist.
  ~SettingRig() { collector_stop(engine); }

  // The collector, with a mark in its live status that only a restart clears.
  void start() {
    // The mark comes after the start because a start empties the live status and would wipe a mark
    // set before it.
    collector_start(engine);
    mark();
  }
  void mark() {
    engine.live->with([](collector::LiveStatus& s) { s.recheck_setup = 7; });
  }
  // Whether the collector was restarted since the last mark: a start
  // empties the live status.
  bool restarted() const {
    return collector::live_status_snapshot(*engine.live).recheck_setup != 7;
  }
  // A missing file and one the settings reader refuses both give nullopt, so comparing the result
  // with a Settings value fails in either case. The engine's own token store is passed in, the one
  // its settings file uses.
  std::optional<Settings> on_disk() const {
    std::ifstream in(engine.settings_path);
    if (!in) return std::nullopt;
    auto read =
        settings_from_json(setting_file_text(engine.settings_path), engine.settings_file->tokens);
    if (!read) return std::nullopt;
    return *read;
  }
  // A regular file where the settings folder must be, or the folder again.
  void block(bool blocked) {
    // Whatever was there goes, a saved settings.json included. Unblocking leaves no folder at all,
    // so the next save has to create it.
    std::filesystem::remove_all(config);
    // The stream is a temporary and closes at the end of the statement, so the file is in place
    // when the call returns.
    if (blocked) std::ofstream(config) << "not a folder";
  }
};

TEST(settings_language_choice, takes_only_pt_br_exactly) {
  // The match is exact in case and blanks, and whatever does not match becomes "en" instead of an
  // error.
  const std::pair<const char*, const char*> rows[] = {
      {"pt-BR", "pt-BR"}, {"pt-br", "en"}, {"PT-BR", "en"},  {"pt", "en"},     {"es", "en"},
      {"en-GB", "en"},    {"", "en"},      {" pt-BR", "en"}, {"pt-BR ", "en"}, {"en", "en"},
  };
  for (const auto& [text, want] : rows) EXPECT_EQ(settings_language_choice(text), want) << text;
}

TEST(settings_radio_volume_choice, keeps_the_percent_between_20_and_100) {
  // Values outside the range move to the nearer end: 19 becomes 20 and 101 becomes 100. 255 is the
  // largest value the std::uint8_t parameter can hold.
  const std::pair<int, int> rows[] = {{0, 20},    {19, 20},   {20, 20},   {21, 21},  {55, 55},
                                      {100, 100}, {101, 100}, {150, 100}, {255, 100}};
  for (const auto& [percent, want] : rows) {
    EXPECT_EQ(settings_radio_volume_choice(static_cast<std::uint8_t>(percent)), want) << percent;
  }
}

TEST(dev_server_address, trims_blanks_and_every_trailing_slash) {
  // Blanks include the UTF-8 forms of the no-break space (C2 A0) and the ideographic space (E3 80
  // 80). An address made up of nothing but blanks and slashes, in any mix, comes out empty, which
  // dev_server_choice takes as no dev server.
  const std::pair<const char*, const char*> rows[] = {
      {"  http://127.0.0.1:8080///", "http://127.0.0.1:8080"},
      {"https://dev.example.org", "https://dev.example.org"},
      {"https://dev.example.org//", "https://dev.example.org"},
      {"\xC2\xA0https://dev.example.org/\xE3\x80\x80", "https://dev.example.org"},
      {"https://dev.example.org/api/", "https://dev.example.org/api"},
      // A blank inside stays where the rule does not reach it.
      {"https://dev.example.org/ /", "https://dev.example.org/ "},
      {"  / //", ""},
      {"///", ""},
      {"   ", ""},
      {"\t/\xC2\xA0/\n", ""},
      {"", ""},
  };
  for (const auto& [url, want] : rows) EXPECT_EQ(dev_server_address(url), want) << url;
}

TEST(dev_server_refusal, takes_https_and_plain_http_only_on_this_computer) {
  const char* taken[] = {
      "https://dev.example.org", "https://10.0.0.5:8443/v",
      "http://localhost",        "http://LocalHost:8080",
      "http://127.0.0.1:8080",   "http://127.255.3.4/api",
      "http://[::1]:9000",       "http://[::1]",
      "http://127.0.0.1?x",
  };
  for (const char* address : taken) EXPECT_FALSE(dev_server_refusal(address)) << address;
  const char* refused[] = {
      "http://example.org",
      "http://128.0.0.1",
      "http://127.0.0.1@example.org",
      "http://example.org#@127.0.0.1",
      "http://localhost.example.org",
      "http://127.1",
      "http://[::2]",
      "http://[::1",
      "http://localhost:80x",
      "http://localhost:",
      "http://",
      "ftp://localhost",
      "localhost:8080",
      "dev.example.org",
      "HTTPS://dev.example.org",
      "https:/dev.example.org",
  };
  for (const char* address : refused) {
    EXPECT_EQ(dev_server_refusal(address), std::optional<std::string>(kDevServerRefused))
        << address;
  }
}

TEST(dev_server_choice, keeps_the_earlier_token_for_a_missing_or_empty_one_only_at_its_host) {
  const std::optional<DevServer> earlier = DevServer{"https://a.example", "tok-a"};
  struct Row {
    const char* what;
    std::optional<DevServer> current;
    std::string address;
    std::optional<std::string> token;
    std::optional<DevServer> want;
  };
  // A token belongs to the address it was given for, so a missing or empty one falls back to the
  // earlier token only when the address is the same. For another address it becomes empty, which
  // keeps "tok-a" from being sent to b.example. An empty address removes the dev server even when
  // a token comes with it.
  const Row rows[] = {
      {"a new token", earlier, "https://b.example", "tok-b",
       DevServer{"https://b.example", "tok-b"}},
      {"no token, same address", earlier, "https://a.example", std::nullopt, earlier},
      {"no token, another address", earlier, "https://b.example", std::nullopt,
       DevServer{"https://b.example", ""}},
      {"an empty token, another address", earlier, "https://b.example", "",
       DevServer{"https://b.example", ""}},
      {"an empty token, same address", earlier, "https://a.example", "", earlier},
      {"no earlier server", std::nullopt, "https://b.example", std::nullopt,
       DevServer{"https://b.example", ""}},
      {"a token kept untrimmed", std::nullopt, "https://b.example", " t ",
       DevServer{"https://b.example", " t "}},
      {"no address", earlier, "", "tok-b", std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(dev_server_choice(row.current, row.address, row.token), row.want) << row.what;
  }
}

TEST(settings_set_backend, a_refused_address_changes_nothing_and_restarts_nothing) {
  SettingRig rig;
  // This first change is saved before the start and its mark, so the file has text to compare and
  // the change itself cannot be taken for a restart.
  ASSERT_TRUE(settings_set_backend(rig.engine, "https://a.example/", std::string("tok-a")));
  rig.start();
  const Settings before = settings_copy(rig.engine);
  const std::string file_before = setting_file_text(rig.engine.settings_path);
  auto refused = settings_set_backend(rig.engine, "http://example.org", std::string("tok-b"));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), kDevServerRefused);
  EXPECT_EQ(settings_copy(rig.engine), before);
  EXPECT_EQ(setting_file_text(rig.engine.settings_path), file_before);
  EXPECT_FALSE(rig.restarted());
}

// The save fails (a regular file where the settings folder must be): the
// call says why, the running collector is left as it was, the change holds
// in memory and reaches the file with the next save that succeeds.
TEST(settings_update_restart, a_failed_save_keeps_the_change_and_the_running_collector) {
  SettingRig rig;
  rig.start();
  ASSERT_TRUE(rig.engine.collector.running->load());
  // The thread's id is checked as well as the mark. The id alone proves little, since the system
  // may give it to a new thread once the old one has ended.
  const std::thread::id running = rig.engine.collector.handle->thread.get_id();
  rig.block(true);

  // `config` is now a regular file, so no path below it can be opened, and the system's text for
  // that reaches the caller unchanged. Three different setters are tried because each has to pass
  // the error on.
  auto ptt = settings_set_ptt(rig.engine, true);
  ASSERT_FALSE(ptt);
  EXPECT_EQ(ptt.error(), "Not a directory");
  auto engineer = settings_set_engineer(rig.engine, true);
  ASSERT_FALSE(engineer);
  EXPECT_EQ(engineer.error(), "Not a directory");
  auto language = settings_set_language(rig.engine, "pt-BR");
  ASSERT_FALSE(language);
  EXPECT_EQ(language.error(), "Not a directory");

  // The same collector thread, still running, its live status untouched.
  EXPECT_FALSE(rig.restarted());
  EXPECT_TRUE(rig.engine.collector.running->load());
  ASSERT_TRUE(rig.engine.collector.handle);
  EXPECT_EQ(rig.engine.collector.handle->thread.get_id(), running);
  // The switch the running collector follows is on even so.
  EXPECT_TRUE(rig.engine.engineer_on->load());
  // The live settings hold every change.
  const Settings live = settings_copy(rig.engine);
  EXPECT_TRUE(live.ptt.enabled);
  EXPECT_TRUE(live.engineer_on);
  EXPECT_EQ(live.backend.language, "pt-BR");

  rig.block(false);
  // The save writes the settings as a whole, so this change of the overlay carries the three
  // earlier ones to disk. Only the file catches up: the collector is not restarted for them.
  ASSERT_TRUE(settings_set_overlay(rig.engine, "left"));
  EXPECT_FALSE(rig.restarted());
  const std::optional<Settings> disk = rig.on_disk();
  ASSERT_TRUE(disk);
  EXPECT_EQ(*disk, settings_copy(rig.engine));
  EXPECT_TRUE(disk->ptt.enabled);
  EXPECT_EQ(disk->backend.language, "pt-BR");
}

TEST(settings_update_restart, restarts_only_after_the_save) {
  SettingRig rig;
  rig.start();
  ASSERT_TRUE(settings_set_iracing_side_calls(rig.engine, true));
  EXPECT_TRUE(rig.restarted());
  EXPECT_TRUE(rig.engine.collector.running->load());
  EXPECT_TRUE(rig.on_disk()->iracing_side_calls);
  // The restart above cleared the mark. Without a new one, restarted() would stay true and say
  // nothing about the volume change.
  rig.mark();
  ASSERT_TRUE(settings_set_radio_volume(rig.engine, 0));
  EXPECT_FALSE(rig.restarted());
  // The 0 asked for is stored as 20, the lower end of the allowed range.
  EXPECT_EQ(rig.on_disk()->radio_volume, std::optional<std::uint8_t>(20));
}

// The switch is set before the settings lock is taken: a page that turns the
// engineer off is heard at once even while another save holds the lock.
TEST(settings_set_engineer, sets_the_switch_before_it_waits_for_the_settings_lock) {
  SettingRig rig;
  // With the lock held here, the setter in the other thread cannot finish, so a switch seen on
  // must have been set before its wait.
  std::unique_lock<std::mutex> held(rig.engine.settings->lock);
  std::thread page([&] { (void)settings_set_engineer(rig.engine, true); });
  bool seen = false;
  // At most 500 waits of 10 ms, about 5 s, so a switch that is set too late ends in a failed check
  // and not in an endless loop.
  for (int i = 0; i < 500 && !seen; ++i) {
    seen = rig.engine.engineer_on->load();
    if (!seen) std::this_thread::sleep_for(10ms);
  }
  // This must not be an ASSERT: returning here would destroy a thread that is still joinable,
  // which ends the whole process.
  EXPECT_TRUE(seen);
  // The setting is read directly because this thread already holds its lock. It is still off,
  // which shows that the setter is waiting.
  EXPECT_FALSE(rig.engine.settings->settings.engineer_on);
  // The lock has to go before the join, or each thread would wait for the other for ever.
  held.unlock();
  page.join();
  EXPECT_TRUE(settings_copy(rig.engine).engineer_on);
}

// Only the path is compared, and it has to match in full; the method and the body of the request
// play no part.
bool setting_saw(const collector::testing::StubServer& server, const std::string& path) {
  for (const collector::testing::StubRequest& r : server.requests()) {
    if (r.path == path) return true;
  }
  return false;
}

// The running collector follows the switch: with it on, the engineer warms
// its voice at the server as soon as the car is on track; no restart.
TEST(settings_set_engineer, takes_effect_in_the_running_collector_without_a_restart) {
  collector::testing::StubServer server;
  server.on("POST", "/v1/voice/warm", collector::testing::StubReply::json("{}"));
  SettingRig rig;
  // The dev server is put in place before the start, so the collector's calls go to the stub. Its
  // token is also the kind that a test run still passes on.
  rig.engine.settings->settings.dev_server = DevServer{server.url(), "tok-dev"};
  rig.start();
  // Nothing signals that a call was not made, so the collector gets a second of the race in which
  // a wrong one could show up.
  std::this_thread::sleep_for(1s);
  EXPECT_FALSE(setting_saw(server, "/v1/voice/warm")) << "the engineer is off";
  const std::thread::id running = rig.engine.collector.handle->thread.get_id();

  ASSERT_TRUE(settings_set_engineer(rig.engine, true));
  bool warmed = false;
  // The warm-up comes from the collector's own thread some time after the switch, so it is polled
  // for, up to about 10 s.
  for (int i = 0; i < 1000 && !warmed; ++i) {
    warmed = setting_saw(server, "/v1/voice/warm");
    if (!warmed) std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(warmed);
  EXPECT_FALSE(rig.restarted());
  EXPECT_EQ(rig.engine.collector.handle->thread.get_id(), running);
  EXPECT_TRUE(rig.on_disk()->engineer_on);
}

// What a page's `after` brings: the lines numbered above it, in order.
std::vector<collector::RadioLine> setting_lines_after(const Engine& engine, std::uint64_t after) {
  std::vector<collector::RadioLine> out;
  for (collector::RadioLine& line : collector::live_status_snapshot(*engine.live).radio) {
    if (line.seq > after) out.push_back(std::move(line));
  }
  return out;
}

// Waits up to about 30 s for the event that ends the replay and gives false when the time is up.
// After a restart it waits for the new run, because the start emptied the live status and with it
// the old event.
bool setting_wait_replayed(const Engine& engine) {
  for (int i = 0; i < 3000; ++i) {
    for (const collector::TimelineLine& e :
         collector::live_status_snapshot(*engine.live).recent_events) {
      if (e.event == "replay_finished") return true;
    }
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// A restart (here a new radio language) starts the race again in a new
// collector; the page still holds the number of the last line it took, and
// with it gets every line the new collector says, from its first one.
TEST(settings_set_language, a_page_after_from_before_the_restart_brings_the_next_lines) {
  // At this speed the whole race is replayed twice within the limits of setting_wait_replayed.
  SettingRig rig("1000");
  rig.start();
  ASSERT_TRUE(setting_wait_replayed(rig.engine));
  const std::vector<collector::RadioLine> before = setting_lines_after(rig.engine, 0);
  ASSERT_FALSE(before.empty()) << "the sample race has radio lines";
  const std::uint64_t after = before.back().seq;

  ASSERT_TRUE(settings_set_language(rig.engine, "pt-BR"));
  ASSERT_TRUE(setting_wait_replayed(rig.engine));
  const collector::LiveStatus now = collector::live_status_snapshot(*rig.engine.live);
  ASSERT_FALSE(now.radio.empty());
  const std::vector<collector::RadioLine> fetched = setting_lines_after(rig.engine, after);
  // Equal sizes mean that no line of the new run has a number at or below the old `after`.
  // Numbering that began again at 1 would lose lines here.
  ASSERT_EQ(fetched.size(), now.radio.size())
      << "a line of the new run fell below the page's after";
  // The numbers go on without a gap across the restart: if the last line before it was 12, the
  // first one after it is 13.
  EXPECT_EQ(fetched.front().seq, after + 1);
  // The first line said after the restart, in the new language.
  EXPECT_EQ(fetched.front().say.find("Race at"), std::string::npos) << fetched.front().say;
  EXPECT_EQ(fetched.front().say, now.radio.front().say);
}

// Two threads of the page saving, 1,000 changes each, back and forth: the
// file holds the newest settings in memory, read back strictly, private,
// with no temporary file beside it.
TEST(settings_update, two_threads_of_alternating_changes_end_with_the_newest_on_disk) {
  SettingRig rig;
  // The threads only ever turn this to false, so one failed save stays visible whatever the other
  // thread does.
  std::atomic<bool> all_saved = true;
  // The two threads change different fields, but a save writes all the settings. If an older copy
  // were written after a newer one, the file would lose the other thread's last change, and the
  // comparison with memory below would show it.
  std::thread volume([&] {
    for (int i = 0; i < 1000; ++i) {
      if (!settings_set_radio_volume(rig.engine, i % 2 == 0 ? 30 : 90)) all_saved = false;
    }
  });
  std::thread place([&] {
    for (int i = 0; i < 1000; ++i) {
      if (!settings_set_overlay(rig.engine, i % 2 == 0 ? "left" : "top-left")) all_saved = false;
    }
  });
  volume.join();
  place.join();
  EXPECT_TRUE(all_saved);
  const std::optional<Settings> disk = rig.on_disk();
  ASSERT_TRUE(disk) << "the file reads back through the strict reader";
  EXPECT_EQ(*disk, settings_copy(rig.engine));
  // The last pass has i = 999, which is odd, so both threads end on their second value. 30 and 90
  // lie within 20 to 100 and are stored as given.
  EXPECT_EQ(disk->radio_volume, std::optional<std::uint8_t>(90));
  EXPECT_EQ(disk->overlay, std::optional<std::string>("top-left"));
  struct stat st {};
  ASSERT_EQ(::stat(rig.engine.settings_path.c_str(), &st), 0);
  // The mask drops the bits for the file type and keeps the permissions: 0600 lets the owner read
  // and write and gives nobody else access.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(rig.config)) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"settings.json"});
}

TEST(settings_store_account, stores_the_reply_and_the_language_and_restarts) {
  struct Row {
    const char* what;
    const char* reply;
    std::optional<std::string> language;
    std::optional<std::string> ui_before;
    std::string token, email, backend_language;
    std::optional<std::string> ui_after;
  };
  // Members that are missing or not strings count as empty and do not fail the call. The language
  // is stored as given, without settings_language_choice, so "pt-br" stays "pt-br". It also fills
  // the interface language, but only where none is set yet.
  const Row rows[] = {
      {"a full reply", R"({"token":"tok-1","email":"d@example.com"})", std::nullopt, std::nullopt,
       "tok-1", "d@example.com", "en", std::nullopt},
      {"no email", R"({"token":"tok-1"})", std::nullopt, std::nullopt, "tok-1", "", "en",
       std::nullopt},
      {"members that are not strings", R"({"token":12,"email":null})", std::nullopt, std::nullopt,
       "", "", "en", std::nullopt},
      {"not an object", R"(["tok-1"])", std::nullopt, std::nullopt, "", "", "en", std::nullopt},
      {"a language, no interface language yet", R"({"token":"t"})", "pt-BR", std::nullopt, "t", "",
       "pt-BR", "pt-BR"},
      {"a language, the interface language set", R"({"token":"t"})", "pt-BR", "en", "t", "",
       "pt-BR", "en"},
      {"a language taken as given", R"({"token":"t"})", "pt-br", std::nullopt, "t", "", "pt-br",
       "pt-br"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SettingRig rig;
    rig.engine.settings->settings.backend.url = "https://kept.example";
    // An old email is put in place first, so the rows whose reply has none show that it is emptied
    // and not kept.
    rig.engine.settings->settings.backend.email = "old@example.com";
    rig.engine.settings->settings.ui_language = row.ui_before;
    rig.start();
    ASSERT_TRUE(
        settings_store_account(rig.engine, base::json::parse(row.reply).value(), row.language,
                               collector::backend_default().url));
    const Settings s = settings_copy(rig.engine);
    EXPECT_EQ(s.backend.token, row.token);
    EXPECT_EQ(s.backend.email, row.email);
    EXPECT_EQ(s.backend.language, row.backend_language);
    // The last argument only says which server answered; the stored address is not replaced by it.
    EXPECT_EQ(s.backend.url, "https://kept.example");
    EXPECT_EQ(s.ui_language, row.ui_after);
    EXPECT_EQ(rig.on_disk(), s);
    EXPECT_TRUE(rig.restarted());
  }
}

TEST(settings_store_account, keeps_the_token_for_the_host_that_gave_it) {
  const std::string default_url = collector::backend_default().url;
  struct Row {
    const char* what;
    std::optional<DevServer> dev;
    std::string host;
    std::string account_token;
    std::optional<DevServer> dev_after;
  };
  // The token is stored by comparing the host that answered with the settings as they are now, not
  // as they were when the call began. An answer from the present dev server goes to that server's
  // token, and one from the default server goes to the account if no dev server is set. In the
  // last three rows neither fits, so the new token is dropped and the old ones stay.
  const Row rows[] = {
      {"the default server", std::nullopt, default_url, "new", std::nullopt},
      {"the dev server", DevServer{"http://127.0.0.1:9", "old"}, "http://127.0.0.1:9", "acct",
       DevServer{"http://127.0.0.1:9", "new"}},
      {"a dev server set while the call ran", DevServer{"http://127.0.0.1:9", "old"}, default_url,
       "acct", DevServer{"http://127.0.0.1:9", "old"}},
      {"the dev server changed while the call ran", DevServer{"http://127.0.0.1:8", "old"},
       "http://127.0.0.1:9", "acct", DevServer{"http://127.0.0.1:8", "old"}},
      {"the dev server gone while the call ran", std::nullopt, "http://127.0.0.1:9", "acct",
       std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SettingRig rig;
    rig.engine.settings->settings.backend.token = "acct";
    rig.engine.settings->settings.dev_server = row.dev;
    rig.start();
    ASSERT_TRUE(settings_store_account(
        rig.engine, base::json::parse(R"({"token":"new","email":"d@example.com"})").value(),
        "pt-BR", row.host));
    const Settings s = settings_copy(rig.engine);
    EXPECT_EQ(s.backend.token, row.account_token);
    EXPECT_EQ(s.dev_server, row.dev_after);
    // The language is stored in every row, also where the token was dropped.
    EXPECT_EQ(s.backend.language, "pt-BR");
    EXPECT_EQ(rig.on_disk(), s);
  }
}

TEST(settings_forget_account, empties_token_and_email_and_restarts) {
  SettingRig rig;
  rig.engine.settings->settings.backend = {"https://kept.example", "tok-1", "pt-BR", "d@e.com"};
  rig.start();
  ASSERT_TRUE(settings_forget_account(rig.engine));
  const collector::Backend want{"https://kept.example", "", "pt-BR", ""};
  // Address and language outlast the sign-out; only the token and the email are emptied.
  EXPECT_EQ(settings_copy(rig.engine).backend, want);
  EXPECT_EQ(rig.on_disk()->backend, want);
  EXPECT_TRUE(rig.restarted());

  // A failed save: no restart, the account forgotten in memory.
  rig.engine.settings->settings.backend.token = "tok-2";
  // The successful sign-out restarted the collector and cleared the mark, so it is set again
  // before the failing one.
  rig.mark();
  rig.block(true);
  ASSERT_FALSE(settings_forget_account(rig.engine));
  EXPECT_EQ(settings_copy(rig.engine).backend.token, "");
  EXPECT_FALSE(rig.restarted());
}

TEST(settings_store_ptt_button, keeps_a_copy_of_the_button_without_a_restart) {
  SettingRig rig;
  rig.start();
  // As the pick makes it: with its labels.
  const collector::PttButton button = collector::ptt_button_from_saved(
      collector::PttDevice::pad, "Wheel", "South", 7, 0x046d, 0xc24f);
  ASSERT_TRUE(settings_store_ptt_button(rig.engine, button));
  EXPECT_EQ(settings_copy(rig.engine).ptt.button, std::optional<collector::PttButton>(button));
  // The button is compared whole after its way through the file, so a label or number lost in
  // writing or reading would show.
  EXPECT_EQ(rig.on_disk()->ptt.button, std::optional<collector::PttButton>(button));
  EXPECT_FALSE(rig.restarted());
}

engine::RadioLevels setting_shared_levels(const Engine& engine) {
  // The returned copy is made before the lock is let go, so the caller holds levels that no later
  // change touches.
  std::shared_lock<std::shared_mutex> read(engine.radio_levels->lock);
  return engine.radio_levels->levels;
}

// The log keeps the lines of earlier tests, so callers compare two counts instead of expecting a
// fixed number.
std::size_t setting_levels_log_count() {
  return shell_log_lines("[app] radio level not kept: ").size();
}

TEST(settings_apply_radio_levels, sets_the_shared_levels_and_saves_only_a_change) {
  const char* reply = R"({"radio":{"levels":{"overall":"less","topics":{"tyres":"more"}}}})";
  engine::LevelsWire wire;
  wire.overall = engine::Level::less;
  wire.topics[engine::Topic::tyres] = engine::Level::more;
  // The expected value goes through the same packing as a reply's levels, so the test does not
  // depend on how the levels are packed.
  const engine::RadioLevels packed = engine::radio_levels_from_wire(wire);

  // Equal to the stored ones: no file, the shared levels set all the same.
  {
    SettingRig rig;
    rig.engine.settings->settings.radio_levels = packed;
    settings_apply_radio_levels(rig.engine, base::json::parse(reply).value());
    // The shared levels did not hold this value before the call, only the stored settings did.
    // They have to be set even when there is nothing to save.
    EXPECT_EQ(setting_shared_levels(rig.engine), packed);
    EXPECT_FALSE(std::filesystem::exists(rig.engine.settings_path));
  }
  // Different: saved.
  {
    SettingRig rig;
    settings_apply_radio_levels(rig.engine, base::json::parse(reply).value());
    EXPECT_EQ(setting_shared_levels(rig.engine), packed);
    ASSERT_TRUE(rig.on_disk());
    EXPECT_EQ(rig.on_disk()->radio_levels, std::optional<engine::RadioLevels>(packed));
  }
  // The array form reads as well.
  {
    SettingRig rig;
    // In the array form the place gives the meaning: first the overall level, then the topics.
    settings_apply_radio_levels(
        rig.engine, base::json::parse(R"({"radio":{"levels":["less",{"tyres":"more"}]}})").value());
    EXPECT_EQ(setting_shared_levels(rig.engine), packed);
  }
}

TEST(settings_apply_radio_levels, levels_that_do_not_read_change_nothing_and_log_nothing) {
  // These are all valid JSON, so the refusal comes from reading the levels and not from the
  // parser. A single bad part, such as an unknown level or a key given twice, rejects the reply as
  // a whole; nothing is applied in part.
  const char* replies[] = {
      R"({})",
      R"({"radio":null})",
      R"({"radio":{"level":"less"}})",
      R"({"radio":"levels"})",
      R"({"radio":{"levels":null}})",
      R"({"radio":{"levels":"less"}})",
      R"({"radio":{"levels":{"overall":"loud"}}})",
      R"({"radio":{"levels":{"topics":null}}})",
      R"({"radio":{"levels":{"overall":"less","overall":"more"}}})",
      R"([1,2])",
  };
  const std::size_t logged = setting_levels_log_count();
  for (const char* reply : replies) {
    SCOPED_TRACE(reply);
    // Each reply gets a fresh rig, so a settings file found below could only come from that reply.
    SettingRig rig;
    const engine::RadioLevels shared = setting_shared_levels(rig.engine);
    settings_apply_radio_levels(rig.engine, base::json::parse(reply).value());
    EXPECT_EQ(setting_shared_levels(rig.engine), shared);
    EXPECT_FALSE(settings_copy(rig.engine).radio_levels);
    EXPECT_FALSE(std::filesystem::exists(rig.engine.settings_path));
  }
  EXPECT_EQ(setting_levels_log_count(), logged);
}

TEST(settings_apply_radio_levels, a_failed_save_is_logged_and_the_levels_stay_in_use) {
  SettingRig rig;
  rig.block(true);
  const std::size_t logged = setting_levels_log_count();
  settings_apply_radio_levels(
      rig.engine, base::json::parse(R"({"radio":{"levels":{"overall":"more"}}})").value());
  const std::vector<std::string> lines = shell_log_lines("[app] radio level not kept: ");
  ASSERT_EQ(lines.size(), logged + 1);
  EXPECT_EQ(lines.back(), "[app] radio level not kept: Not a directory");
  engine::LevelsWire wire;
  wire.overall = engine::Level::more;
  const engine::RadioLevels packed = engine::radio_levels_from_wire(wire);
  EXPECT_EQ(setting_shared_levels(rig.engine), packed);
  // As with the other setters, the change stays in memory when the save fails.
  EXPECT_EQ(settings_copy(rig.engine).radio_levels, std::optional<engine::RadioLevels>(packed));
}

// The shared levels' lock is let go before the settings lock is taken.
TEST(settings_apply_radio_levels, holds_no_lock_while_it_waits_for_the_settings_lock) {
  SettingRig rig;
  std::unique_lock<std::mutex> held(rig.engine.settings->lock);
  std::thread server([&] {
    settings_apply_radio_levels(
        rig.engine, base::json::parse(R"({"radio":{"levels":{"overall":"less"}}})").value());
  });
  bool seen = false;
  for (int i = 0; i < 500 && !seen; ++i) {
    // Trying the lock keeps this thread from ever waiting on it. If the other thread kept it while
    // waiting for the settings lock, each try would fail and `seen` would still be false after
    // about 5 s.
    if (rig.engine.radio_levels->lock.try_lock_shared()) {
      // A fresh Engine has no overall level, so any other value shows that the reply has been
      // applied.
      seen = rig.engine.radio_levels->levels.overall != engine::kNoLevel;
      rig.engine.radio_levels->lock.unlock_shared();
    }
    if (!seen) std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(seen);
  // Released before the join, because the other thread needs this lock to finish.
  held.unlock();
  server.join();
}

TEST(server_error_detail, gives_a_string_detail_after_the_first_brace_else_the_whole_text) {
  // The text from the first brace to the end must be one JSON object with a string `detail`;
  // blanks and line ends may follow it. Other text after it, or a first brace that does not begin
  // valid JSON, brings back the whole text, even if a later brace would parse. An empty `detail`
  // is still a string and gives an empty result.
  const std::pair<const char*, const char*> rows[] = {
      {R"(backend 401: {"detail":"Wrong password"})", "Wrong password"},
      {"backend 400: {\"detail\":\"Bad\"} \t\r\n", "Bad"},
      {R"(backend 422: {"detail":"Senha curta","code":3})", "Senha curta"},
      {R"(backend 401: {"detail":""})", ""},
      {R"(backend 400: {"detail":12})", R"(backend 400: {"detail":12})"},
      {R"(backend 400: {"detail":{"msg":"x"}})", R"(backend 400: {"detail":{"msg":"x"}})"},
      {R"(backend 400: {"detail":"x"} and more)", R"(backend 400: {"detail":"x"} and more)"},
      {R"(backend 400: {"detail":"x"}{"detail":"y"})",
       R"(backend 400: {"detail":"x"}{"detail":"y"})"},
      {R"(backend 400: {not json {"detail":"x"})", R"(backend 400: {not json {"detail":"x"})"},
      {R"(backend 400: {"message":"x"})", R"(backend 400: {"message":"x"})"},
      {"backend 503: the server is unavailable for a moment (restarting)",
       "backend 503: the server is unavailable for a moment (restarting)"},
      {"", ""},
  };
  for (const auto& [text, want] : rows) EXPECT_EQ(server_error_detail(text), want) << text;

  // The causes come first, each joined by ": ", and the brace may be in any of them.
  collector::BackendError error =
      collector::backend_error(R"(backend 403: {"detail":"Not yours"})");
  error.context.push_back("https://dev.example.org/v1/me");
  EXPECT_EQ(server_error_detail(error), "Not yours");
  collector::BackendError plain = collector::backend_error("backend 500: boom");
  plain.context.push_back("https://dev.example.org/v1/me");
  // With no brace to be found, the context and the message come back joined, so the address that
  // was called stays readable.
  EXPECT_EQ(server_error_detail(plain), "https://dev.example.org/v1/me: backend 500: boom");
}

}  // namespace
}  // namespace wendivalo::app

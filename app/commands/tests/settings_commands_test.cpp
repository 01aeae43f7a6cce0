// The settings commands through the test bridge: the real set-up step on a
// temp home, each call over loopback HTTP, its effect read from settings.json
// and from the real collector, which replays the sample race and says its
// radio lines on the bridge's standard error ("[radio]     0.1s ..." opens
// each run, so a restart shows as one more such line).
#include "app/commands/settings_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/settings/settings.h"
#include "app/shell/settings_changes.h"
#include "app/testing/tests/bridge_child.h"
#include "base/testing/test_paths.h"
#include "collector/testing/temp_folder.h"
#include "platform/secret_store.h"

namespace wendivalo::app {
namespace {

using collector::testing::TempFolder;
using namespace std::chrono_literals;

constexpr std::string_view kSettingRunOpens = "[radio]     0.1s ";

std::string setting_text_of(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

unsigned setting_mode_of(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// The bridge as a child process in a temp home, its collector replaying the
// sample race fast (a run says its lines within a second, then idles).
struct SettingBridge {
  BridgeChild child{
      BridgeChildOptions{{}, true, std::string(test_paths::f1_sample) + "@1000", {}, {}, {}}};
  const TempFolder& home = child.home;
  std::filesystem::path config = child.home / "config" / "com.wendivalo.app";
  int port = child.port;

  // The reply envelope, {"ok":...} or {"err":...}.
  std::string invoke(const std::string& name, const std::string& body) const {
    return child.envelope(name, body);
  }

  // The lines that open a collector run, in order.
  std::vector<std::string> runs() const {
    std::istringstream in(setting_text_of(home / "stderr.txt"));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
      if (line.starts_with(kSettingRunOpens)) out.push_back(line);
    }
    return out;
  }
  // Until `count` runs opened, at most 20 s.
  bool wait_runs(std::size_t count) const {
    for (int i = 0; i < 2000; ++i) {
      if (runs().size() >= count) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  std::optional<Settings> on_disk() const {
    auto read = settings_from_json(setting_text_of(config / "settings.json"),
                                   platform::secret_store_key_file(config / "token.key"));
    if (!read) return std::nullopt;
    return *read;
  }

  // A regular file where the configuration folder must be, or the folder back.
  void block(bool blocked) const {
    const std::filesystem::path aside = config.string() + ".aside";
    if (blocked) {
      std::filesystem::rename(config, aside);
      std::ofstream(config) << "not a folder";
    } else {
      std::filesystem::remove(config);
      std::filesystem::rename(aside, config);
    }
  }
};

constexpr const char* kSettingOk = R"({"ok":null})";

// One call of a settings command, what it does to the settings read back
// from settings.json and whether the collector started again.
struct SettingRow {
  const char* name;
  const char* args;
  std::function<void(Settings&)> change;
  bool restart;
  std::string reply = kSettingOk;
};

TEST(settings_commands, each_setter_stores_its_value_and_restarts_the_collector_when_it_must) {
  SettingBridge bridge;
  ASSERT_GT(bridge.port, 0);
  ASSERT_TRUE(bridge.wait_runs(1));
  std::optional<Settings> first = bridge.on_disk();
  ASSERT_TRUE(first) << "the set-up step saved the settings";
  Settings want = *first;

  auto volume = [](int v) { return [v](Settings& s) { s.radio_volume = std::uint8_t(v); }; };
  auto language = [](const char* l) { return [l](Settings& s) { s.backend.language = l; }; };
  auto ui = [](const char* l) { return [l](Settings& s) { s.ui_language = l; }; };
  auto dev = [](std::optional<DevServer> d) { return [d](Settings& s) { s.dev_server = d; }; };
  auto none = [](Settings&) {};
  const std::vector<SettingRow> rows = {
      {"set_radio_volume", R"({"percent":0})", volume(20), false},
      {"set_radio_volume", R"({"percent":20})", volume(20), false},
      {"set_radio_volume", R"({"percent":150})", volume(100), false},
      {"set_radio_volume", R"({"percent":55})", volume(55), false},
      {"set_radio_volume", R"({"percent":100})", volume(100), false},
      {"set_radio_volume", R"({"percent":300})", none, false,
       R"({"err":"invalid args `percent` for command `set_radio_volume`: expected a whole number )"
       R"(from 0 to 255, found 300"})"},
      {"set_language", R"({"language":"pt-BR"})", language("pt-BR"), true},
      {"set_language", R"({"language":"pt-br"})", language("en"), true},
      {"set_language", R"({"language":"PT-BR"})", language("en"), true},
      {"set_language", R"({"language":"es"})", language("en"), true},
      {"set_language", R"({"language":"en-GB"})", language("en"), true},
      {"set_language", R"({"language":""})", language("en"), true},
      {"set_ui_language", R"({"language":"pt-BR"})", ui("pt-BR"), false},
      {"set_ui_language", R"({"language":"pt-br"})", ui("en"), false},
      {"set_ui_language", R"({"language":"PT-BR"})", ui("en"), false},
      {"set_ui_language", R"({"language":"es"})", ui("en"), false},
      {"set_ui_language", R"({"language":"en-GB"})", ui("en"), false},
      {"set_ui_language", R"({"language":""})", ui("en"), false},
      {"set_backend", R"({"url":"  http://127.0.0.1:9///","token":"tok-a"})",
       dev(DevServer{"http://127.0.0.1:9", "tok-a"}), true},
      {"set_backend", R"({"url":"http://127.0.0.1:9","token":null})",
       dev(DevServer{"http://127.0.0.1:9", "tok-a"}), true},
      // Another host gets no token of the last one.
      {"set_backend", R"({"url":"https://127.0.0.1:1/","token":null})",
       dev(DevServer{"https://127.0.0.1:1", ""}), true},
      {"set_backend", R"({"url":"https://127.0.0.1:1","token":"tok-c"})",
       dev(DevServer{"https://127.0.0.1:1", "tok-c"}), true},
      {"set_backend", R"({"url":"https://127.0.0.1:1","token":""})",
       dev(DevServer{"https://127.0.0.1:1", "tok-c"}), true},
      {"set_backend", R"({"url":"http://localhost:9"})", dev(DevServer{"http://localhost:9", ""}),
       true},
      {"set_backend", R"({"url":"http://example.org","token":"tok-b"})", none, false,
       std::string(R"({"err":")") + kDevServerRefused + "\"}"},
      {"set_backend", R"({"url":"  / //","token":"tok-b"})", dev(std::nullopt), true},
      {"set_backend", R"({"url":"http://[::1]:9"})", dev(DevServer{"http://[::1]:9", ""}), true},
      {"set_backend", R"({"url":"///"})", dev(std::nullopt), true},
      {"set_lmu_compat", R"({"sync":true,"extraApi":false})",
       [](Settings& s) {
         s.lmu_sync = true;
         s.lmu_extra_api = false;
       },
       true},
      {"set_iracing_side_calls", R"({"on":true})", [](Settings& s) { s.iracing_side_calls = true; },
       true},
      {"set_ptt", R"({"enabled":true})", [](Settings& s) { s.ptt.enabled = true; }, true},
      {"set_microphone", R"({"name":"USB Mic"})", [](Settings& s) { s.ptt.microphone = "USB Mic"; },
       true},
      {"set_microphone", R"({"name":""})", [](Settings& s) { s.ptt.microphone.reset(); }, true},
      {"set_microphone", R"({"name":"USB Mic"})", [](Settings& s) { s.ptt.microphone = "USB Mic"; },
       true},
      {"set_microphone", R"({"name":null})", [](Settings& s) { s.ptt.microphone.reset(); }, true},
      {"set_library", R"({"path":"/music/laps"})",
       [](Settings& s) { s.library_root = "/music/laps"; }, false},
      {"set_library", R"({"path":""})", [](Settings& s) { s.library_root = ""; }, false},
      {"set_library", R"({"path":null})", [](Settings& s) { s.library_root.reset(); }, false},
      {"set_overlay", R"({"place":"Top"})", [](Settings& s) { s.overlay = "Top"; }, false},
      {"set_overlay", R"({"place":"off"})", [](Settings& s) { s.overlay = "off"; }, false},
      {"set_engineer", R"({"on":true})", [](Settings& s) { s.engineer_on = true; }, false},
      {"set_language", R"({"language":"pt-BR"})", language("pt-BR"), true},
  };
  for (const SettingRow& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " " + row.args);
    const std::size_t before = bridge.runs().size();
    EXPECT_EQ(bridge.invoke(row.name, row.args), row.reply);
    row.change(want);
    if (row.restart) {
      EXPECT_TRUE(bridge.wait_runs(before + 1));
    } else {
      std::this_thread::sleep_for(200ms);
    }
    EXPECT_EQ(bridge.runs().size(), before + (row.restart ? 1 : 0));
    EXPECT_EQ(bridge.on_disk(), want);
    EXPECT_EQ(setting_mode_of(bridge.config / "settings.json"), 0600u);
    for (const auto& entry : std::filesystem::directory_iterator(bridge.config)) {
      EXPECT_FALSE(entry.path().string().ends_with(".tmp")) << entry.path();
    }
  }
  // The new collectors run with the saved engineer's language.
  const std::vector<std::string> runs = bridge.runs();
  ASSERT_GE(runs.size(), 3u);
  EXPECT_NE(runs.front().find("Race at Monaco"), std::string::npos) << runs.front();
  EXPECT_NE(runs[1].find("Corrida em Monaco"), std::string::npos) << runs[1];
  EXPECT_NE(runs[2].find("Race at Monaco"), std::string::npos) << runs[2];
  EXPECT_NE(runs.back().find("Corrida em Monaco"), std::string::npos) << runs.back();
}

// The save fails (a regular file where the configuration folder must be):
// each call rejects with the system's text and the collector runs on as it
// was; the changes are kept and the next save that succeeds writes them all,
// and the next collector start uses them.
TEST(settings_commands, a_failed_save_rejects_keeps_the_change_and_restarts_nothing) {
  SettingBridge bridge;
  ASSERT_GT(bridge.port, 0);
  ASSERT_TRUE(bridge.wait_runs(1));
  bridge.block(true);
  EXPECT_EQ(bridge.invoke("set_ptt", R"({"enabled":true})"), R"({"err":"Not a directory"})");
  EXPECT_EQ(bridge.invoke("set_language", R"({"language":"pt-BR"})"),
            R"({"err":"Not a directory"})");
  EXPECT_EQ(bridge.invoke("set_engineer", R"({"on":true})"), R"({"err":"Not a directory"})");
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(bridge.runs().size(), 1u) << "no restart after a failed save";

  bridge.block(false);
  EXPECT_EQ(bridge.invoke("set_overlay", R"({"place":"left"})"), kSettingOk);
  const std::optional<Settings> disk = bridge.on_disk();
  ASSERT_TRUE(disk);
  EXPECT_TRUE(disk->ptt.enabled);
  EXPECT_EQ(disk->backend.language, "pt-BR");
  EXPECT_TRUE(disk->engineer_on);
  EXPECT_EQ(disk->overlay, std::optional<std::string>("left"));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(bridge.runs().size(), 1u);

  EXPECT_EQ(bridge.invoke("set_iracing_side_calls", R"({"on":true})"), kSettingOk);
  ASSERT_TRUE(bridge.wait_runs(2));
  EXPECT_NE(bridge.runs().back().find("Corrida em Monaco"), std::string::npos)
      << bridge.runs().back();
}

}  // namespace
}  // namespace wendivalo::app

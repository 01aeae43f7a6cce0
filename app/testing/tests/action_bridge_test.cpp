// The local action commands as the pages reach them: the bridge runs the
// real set-up step on a temp home, with a stub `xdg-open` first on its PATH
// that writes each start's arguments to a file of its own.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/testing/tests/bridge_child.h"
#include "base/json.h"
#include "base/json_writer.h"
#include "base/testing/test_paths.h"
#include "collector/testing/temp_folder.h"

namespace wendivalo::app {
namespace {

namespace fs = std::filesystem;

// The stub `xdg-open` first on the bridge's PATH.
BridgeChildOptions action_bridge_options() {
  BridgeChildOptions options;
  options.prepare = [](const TempFolder& home) {
    const fs::path bin = home / "bin";
    fs::create_directories(bin);
    // Starts are not waited for and may run at once: each writes its own
    // file and renames it whole into place, so no two lines interleave.
    const std::string opened = (home / "opened").string();
    fs::create_directories(opened);
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\n"
                                    << "printf '%s|' \"$#\" \"$@\" > '" << opened << "'/.$$\n"
                                    << "mv '" << opened << "'/.$$ '" << opened << "'/$$\n";
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    fs::create_directories(home / "folder with spaces");
  };
  options.env = {"WENDIVALO_DRIVER=action rig"};
  options.path_first = "bin";
  return options;
}

struct ActionBridge {
  BridgeChild child{action_bridge_options()};
  const TempFolder& home = child.home;
  int port = child.port;

  ActionBridge() = default;
  ActionBridge(const ActionBridge&) = delete;
  ActionBridge& operator=(const ActionBridge&) = delete;

  std::string invoke(const std::string& name, const std::string& body = "{}") const {
    return child.envelope(name, body);
  }

  // The stub's lines, one per finished start: "{argument count}|{argument}|…|".
  std::vector<std::string> opened() const {
    std::vector<std::string> lines;
    for (const auto& entry : fs::directory_iterator(home / "opened")) {
      if (entry.path().filename().string().starts_with(".")) continue;
      std::ifstream in(entry.path());
      lines.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return lines;
  }
  std::string stderr_text() const { return child.stderr_text(); }
};

std::string action_json_text(const std::string& text) {
  return base::json::write_compact(base::json::make_text(text));
}

TEST(action_bridge, open_folder_starts_the_opener_on_path_only_for_a_folder_or_an_https_address) {
  ActionBridge bridge;
  ASSERT_GT(bridge.port, 0) << bridge.stderr_text();
  const std::string missing = (bridge.home / "missing").string();
  for (const std::string& refused :
       {std::string("/etc/passwd"), missing, std::string("http://x")}) {
    EXPECT_EQ(bridge.invoke("open_folder", R"({"path":)" + action_json_text(refused) + "}"),
              R"({"err":)" +
                  action_json_text("open_folder: not a folder or https address: " + refused) + "}");
  }
  const std::string folder = (bridge.home / "folder with spaces").string();
  EXPECT_EQ(bridge.invoke("open_folder", R"({"path":)" + action_json_text(folder) + "}"),
            R"({"ok":null})");
  EXPECT_EQ(bridge.invoke("open_folder", R"({"path":"https://example.org/a b"})"),
            R"({"ok":null})");
  // The opener is not waited for: give both starts their time.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (bridge.opened().size() < 2 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::vector<std::string> opened = bridge.opened();
  std::sort(opened.begin(), opened.end());
  EXPECT_EQ(opened, (std::vector<std::string>{"1|" + folder + "|", "1|https://example.org/a b|"}));
}

TEST(action_bridge, the_local_actions_answer_on_a_fresh_home) {
  ActionBridge bridge;
  ASSERT_GT(bridge.port, 0) << bridge.stderr_text();
  EXPECT_EQ(bridge.invoke("local_pipeline"),
            R"({"ok":{"device":"action rig","sync_errors":{},"uploads":[]}})");
  EXPECT_EQ(bridge.invoke("resend_all"), R"({"ok":[0,0]})");
  EXPECT_EQ(bridge.invoke("recheck_setup"), R"({"ok":null})");
  EXPECT_EQ(bridge.invoke("feature", R"({"name":"S2.hold_while_talking"})"), R"({"ok":false})");
  EXPECT_EQ(bridge.invoke("feature", R"({"name":"s2.hold_while_talking"})"), R"({"ok":true})");
  // The switch is off by default.
  EXPECT_EQ(bridge.invoke("report_moment"), R"({"ok":false})");
  EXPECT_EQ(bridge.invoke("update_not_now"), R"({"ok":null})");
  EXPECT_EQ(bridge.invoke("dismiss_import"), R"({"ok":null})");
  const std::string missing = (bridge.home / "no-such-recording").string();
  EXPECT_EQ(bridge.invoke("import_recording", R"({"path":)" + action_json_text(missing) + "}"),
            R"({"ok":null})");
  const std::string microphones = bridge.invoke("microphones");
  EXPECT_TRUE(microphones.starts_with(R"({"ok":[)")) << microphones;
}

}  // namespace
}  // namespace wendivalo::app

// The local action commands as the pages reach them: the bridge runs the
// real set-up step on a temp home, with a stub `xdg-open` first on its PATH
// that appends each start's arguments to a file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"
#include "base/testing/test_paths.h"
#include "collector/testing/temp_folder.h"

extern char** environ;

namespace wendivalo::app {
namespace {

namespace fs = std::filesystem;

constexpr const char* kActionSecret = "action-bridge-secret";

struct ActionBridge {
  collector::testing::TempFolder home;
  pid_t pid = -1;
  int port = -1;

  ActionBridge() {
    const fs::path bin = home / "bin";
    fs::create_directories(bin);
    std::ofstream(bin / "xdg-open")
        << "#!/bin/sh\n"
        << "printf '%s|' \"$#\" \"$@\" >> '" << opened_path().string() << "'\n"
        << "echo >> '" << opened_path().string() << "'\n";
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    fs::create_directories(home / "folder with spaces");

    std::vector<std::string> env;
    std::string path = "/usr/bin:/bin";
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string_view entry(*e);
      if (entry.starts_with("PATH=")) path = std::string(entry.substr(5));
      if (entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY=") ||
          entry.starts_with("HOME=") || entry.starts_with("XDG_") ||
          entry.starts_with("WENDIVALO_") || entry.starts_with("PATH=")) {
        continue;
      }
      env.emplace_back(entry);
    }
    env.push_back("PATH=" + bin.string() + ":" + path);
    env.push_back("HOME=" + home.path().string());
    env.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    env.push_back("XDG_RUNTIME_DIR=" + home.path().string());
    env.push_back("XDG_DOCUMENTS_DIR=" + (home / "docs").string());
    // A test run on a recording that does not exist: the collector ends at
    // once and the production server is signed out.
    env.push_back("WENDIVALO_REPLAY=" + (home / "no-recording").string());
    env.push_back("WENDIVALO_DRIVER=action rig");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {"wendivalo_ui_bridge", "--port",      "0", "--secret",
                                     kActionSecret,         "--print-port"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string err_path = (home / "stderr.txt").string();
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&pid, test_paths::ui_bridge, &actions, nullptr, argv.data(), envp.data()) != 0)
      pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string line;
    pollfd ready{out[0], POLLIN, 0};
    while (pid > 0 && line.find('\n') == std::string::npos && ::poll(&ready, 1, 10000) > 0) {
      char buffer[256];
      const ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      line.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    const std::string prefix = "listening on 127.0.0.1:";
    if (line.starts_with(prefix) && line.ends_with("\n"))
      port = std::stoi(line.substr(prefix.size()));
  }
  ActionBridge(const ActionBridge&) = delete;
  ActionBridge& operator=(const ActionBridge&) = delete;
  ~ActionBridge() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }

  fs::path opened_path() const { return home / "opened.txt"; }

  // The reply's body, {"ok":…} or {"err":…}; "(no reply)" without one.
  std::string invoke(const std::string& name, const std::string& body = "{}") const {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(10, 0);
    const httplib::Headers headers = {{"Host", "127.0.0.1:" + std::to_string(port)},
                                      {"X-Wendivalo-Bridge", kActionSecret}};
    httplib::Result reply =
        client.Post(("/__bridge/invoke/" + name).c_str(), headers, body, "application/json");
    return reply ? reply->body : "(no reply)";
  }

  // The stub's lines, one per start: "{argument count}|{argument}|…|".
  std::vector<std::string> opened() const {
    std::ifstream in(opened_path());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::string stderr_text() const {
    std::ifstream in(home / "stderr.txt");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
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

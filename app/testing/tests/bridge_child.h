// The bridge as the tests drive it: a child process without a display, its
// home a temp folder, reached over HTTP on loopback.
#pragma once

#include <fcntl.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/testing/test_paths.h"
#include "collector/testing/own_machine.h"
#include "collector/testing/temp_folder.h"

extern char** environ;

namespace wendivalo::app {
namespace {

using collector::testing::TempFolder;

constexpr const char* kTestSecret = "s3cret-for-tests";

// How a test starts the bridge; `env` entries ("NAME=value") are added to
// the child's environment, and `path_first`, a folder of the temp home, goes
// before the inherited PATH.
struct BridgeChildOptions {
  std::function<void(const TempFolder&)> prepare;
  bool with_home = true;
  std::optional<std::string> replay;
  std::vector<std::string> env;
  std::string path_first;
  // More command-line arguments after the usual ones.
  std::vector<std::string> args;
};

// The bridge as a child process without a display, its home a temp folder and
// its machine the test's own: started with --print-port, its port read from
// the first line it prints.
struct BridgeChild {
  TempFolder home;
  collector::testing::OwnMachine machine;
  pid_t pid = -1;
  int port = -1;
  std::string calls_path = (home / "calls.jsonl").string();

  // `prepare` fills the temp home before the bridge starts; without `with_home`
  // the child has neither HOME nor XDG_CONFIG_HOME.
  // `replay` is WENDIVALO_REPLAY's value; none: a recording that does not exist.
  explicit BridgeChild(const std::function<void(const TempFolder&)>& prepare = {},
                       bool with_home = true, std::optional<std::string> replay = std::nullopt)
      : BridgeChild(BridgeChildOptions{prepare, with_home, std::move(replay), {}, {}, {}}) {}

  explicit BridgeChild(const BridgeChildOptions& options) {
    if (options.prepare) options.prepare(home);
    const bool with_home = options.with_home;
    const std::optional<std::string>& replay = options.replay;
    std::vector<std::string> env;
    std::string path = "/usr/bin:/bin";
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string_view entry(*e);
      if (entry.starts_with("PATH=")) path = std::string(entry.substr(5));
      if (entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY=") ||
          entry.starts_with("HOME=") || entry.starts_with("XDG_") ||
          entry.starts_with("WENDIVALO_") || entry.starts_with("PATH=") ||
          entry.starts_with("DBUS_SESSION_BUS_ADDRESS=")) {
        continue;
      }
      env.emplace_back(entry);
    }
    env.push_back("PATH=" + (options.path_first.empty()
                                 ? path
                                 : (home / options.path_first).string() + ":" + path));
    for (const auto& [name, value] : machine.environment()) env.push_back(name + ("=" + value));
    for (const std::string& e : options.env) env.push_back(e);
    if (with_home) {
      env.push_back("HOME=" + home.path().string());
      env.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    }
    env.push_back("XDG_RUNTIME_DIR=" + home.path().string());
    env.push_back("XDG_DOCUMENTS_DIR=" + (home / "docs").string());
    // A test run on a recording that does not exist: the collector ends at
    // once, binds no game port, and the production server is signed out.
    env.push_back("WENDIVALO_REPLAY=" + replay.value_or((home / "no-recording").string()));
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {
        "wendivalo_ui_bridge", "--port",       "0",           "--secret",
        kTestSecret,           "--print-port", "--log-calls", calls_path};
    args.insert(args.end(), options.args.begin(), options.args.end());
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
    first_line = line;
    const std::string prefix = "listening on 127.0.0.1:";
    if (line.starts_with(prefix) && line.ends_with("\n"))
      port = std::stoi(line.substr(prefix.size()));
  }

  ~BridgeChild() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }

  // SIGTERM, then the exit status (-1: not a normal exit within 10 s).
  int stop() {
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 1000; ++i) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      ::usleep(10000);
    }
    return -1;
  }

  std::string host() const { return "127.0.0.1:" + std::to_string(port); }
  httplib::Headers headers() const {
    return {{"Host", host()}, {"X-Wendivalo-Bridge", kTestSecret}};
  }

  httplib::Result invoke(const std::string& name, const std::string& body, httplib::Headers with,
                         const char* type = "application/json") const {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(10, 0);
    return client.Post(("/__bridge/invoke/" + name).c_str(), with, body, type);
  }

  // The reply's body, {"ok":…} or {"err":…}; "(no reply)" without one.
  std::string envelope(const std::string& name, const std::string& body = "{}") const {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(30, 0);
    httplib::Result reply =
        client.Post(("/__bridge/invoke/" + name).c_str(), headers(), body, "application/json");
    return reply ? reply->body : "(no reply)";
  }

  std::vector<std::string> call_log() const {
    std::ifstream in(calls_path);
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

  // SIGTERM, then the exit status; for a bridge that may have ended already.
  int wait_exit() {
    for (int i = 0; i < 1000; ++i) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      ::usleep(10000);
    }
    return -1;
  }

  std::string first_line;
};

}  // namespace
}  // namespace wendivalo::app

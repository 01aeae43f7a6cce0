// The test bridge as a child process in a temp home, for the commands that
// reach the server: the real set-up step, the dispatcher and the collector
// (replaying the sample race fast), with a loopback stand-in of the server
// made its dev server through `set_backend`, the call log in the home, and
// the page's channel messages read from GET /__bridge/events.
//
//   collector::testing::StubServer server;
//   ServerBridge bridge;
//   bridge.use_dev_server(server.url(), "tok-1");
//   EXPECT_EQ(bridge.invoke("account", "{}"), R"({"ok":null})");
//   ServerBridgeEvents events(bridge);        // listens from here on
//   ... events.lines() ...
#pragma once

#include <fcntl.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/testing/test_paths.h"
#include "collector/testing/temp_folder.h"

extern char** environ;

namespace wendivalo::app {
namespace {

constexpr const char* kServerBridgeSecret = "server-bridge-secret";

inline std::string server_bridge_text_of(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct ServerBridge {
  collector::testing::TempFolder home;
  std::filesystem::path config = home / "config" / "com.wendivalo.app";
  std::filesystem::path documents = home / "docs";
  std::filesystem::path call_log = home / "calls.jsonl";
  pid_t pid = -1;
  int port = -1;

  // `prepare` fills the home before the bridge starts; `extra_env` are
  // more NAME=value entries of its environment.
  explicit ServerBridge(const std::function<void(ServerBridge&)>& prepare = {},
                        const std::vector<std::string>& extra_env = {}) {
    if (prepare) prepare(*this);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string_view entry(*e);
      if (entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY=") ||
          entry.starts_with("HOME=") || entry.starts_with("XDG_") ||
          entry.starts_with("WENDIVALO_")) {
        continue;
      }
      env.emplace_back(entry);
    }
    env.push_back("HOME=" + home.path().string());
    env.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    env.push_back("XDG_RUNTIME_DIR=" + home.path().string());
    env.push_back("XDG_DOCUMENTS_DIR=" + documents.string());
    env.push_back("WENDIVALO_REPLAY=" + std::string(test_paths::f1_sample) + "@1000");
    for (const std::string& e : extra_env) env.push_back(e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {
        "wendivalo_ui_bridge", "--port",       "0",           "--secret",
        kServerBridgeSecret,   "--print-port", "--log-calls", call_log.string()};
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
  ServerBridge(const ServerBridge&) = delete;
  ServerBridge& operator=(const ServerBridge&) = delete;

  ~ServerBridge() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      for (int i = 0; i < 1000; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }

  httplib::Headers headers() const {
    return {{"Host", "127.0.0.1:" + std::to_string(port)},
            {"X-Wendivalo-Bridge", kServerBridgeSecret}};
  }

  // The reply envelope, {"ok":...}, {"ok_bytes":...} or {"err":...}.
  std::string invoke(const std::string& name, const std::string& body = "{}",
                     int timeout_s = 40) const {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(timeout_s, 0);
    httplib::Result reply =
        client.Post(("/__bridge/invoke/" + name).c_str(), headers(), body, "application/json");
    return reply ? reply->body : "(no reply)";
  }

  // The stand-in made the dev server; the envelope of set_backend.
  std::string use_dev_server(const std::string& url, const std::string& token) const {
    return invoke("set_backend", R"({"url":")" + url + R"(","token":")" + token + R"("})");
  }

  std::string call_log_text() const { return server_bridge_text_of(call_log); }
  // What the bridge wrote to its error output: the app log's lines among it.
  std::string stderr_text() const { return server_bridge_text_of(home / "stderr.txt"); }
};

// The channel messages the bridge pushes to the main page while it lives,
// one per line as they came. The listener owns its state, so it may outlive
// this record until the bridge stops.
struct ServerBridgeEvents {
  struct State {
    std::mutex mutex;
    std::vector<std::string> got;
    std::string partial;
    std::atomic<bool> open{false};
    std::atomic<bool> done{false};
  };
  std::shared_ptr<State> state = std::make_shared<State>();

  explicit ServerBridgeEvents(const ServerBridge& bridge) {
    std::thread([s = state, port = bridge.port, headers = bridge.headers()] {
      httplib::Client client("127.0.0.1", port);
      client.set_read_timeout(60, 0);
      httplib::Headers h = headers;
      h.emplace("X-Wendivalo-Page", "main");
      client.Get(
          "/__bridge/events", h,
          [s](const httplib::Response&) {
            s->open = true;
            return true;
          },
          [s](const char* data, std::size_t n) {
            std::lock_guard<std::mutex> hold(s->mutex);
            s->partial.append(data, n);
            for (std::size_t at; (at = s->partial.find('\n')) != std::string::npos;) {
              s->got.push_back(s->partial.substr(0, at));
              s->partial.erase(0, at + 1);
            }
            return !s->done.load();
          });
      s->open = true;
    }).detach();
    for (int i = 0; i < 500 && !state->open; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ServerBridgeEvents(const ServerBridgeEvents&) = delete;
  ServerBridgeEvents& operator=(const ServerBridgeEvents&) = delete;
  ~ServerBridgeEvents() { state->done = true; }

  std::vector<std::string> lines() const {
    std::lock_guard<std::mutex> hold(state->mutex);
    return state->got;
  }
  // Until `count` lines came, at most `limit`.
  bool wait_lines(std::size_t count, std::chrono::milliseconds limit) const {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      if (lines().size() >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return lines().size() >= count;
  }
};

}  // namespace
}  // namespace wendivalo::app

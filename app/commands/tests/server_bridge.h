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

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/testing/tests/bridge_child.h"
#include "base/testing/test_paths.h"
#include "collector/testing/temp_folder.h"

namespace wendivalo::app {
namespace {

inline std::string server_bridge_text_of(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct ServerBridge {
  BridgeChild child;
  const collector::testing::TempFolder& home = child.home;
  std::filesystem::path config = child.home / "config" / "com.wendivalo.app";
  std::filesystem::path documents = child.home / "docs";
  std::filesystem::path call_log = child.calls_path;
  int port = child.port;

  // `extra_env` are more NAME=value entries of its environment.
  explicit ServerBridge(const std::vector<std::string>& extra_env = {})
      : child(BridgeChildOptions{
            {}, true, std::string(test_paths::f1_sample) + "@1000", extra_env, {}, {}}) {}
  ServerBridge(const ServerBridge&) = delete;
  ServerBridge& operator=(const ServerBridge&) = delete;

  httplib::Headers headers() const { return child.headers(); }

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
  std::string stderr_text() const { return child.stderr_text(); }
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

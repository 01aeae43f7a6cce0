// A host for tests that records every call: the windows opened, moves, icons,
// presentations and pushes, in order. Posted work waits until the test runs it
// (`run_posted`) or until `host().run` runs the loop on the test's thread;
// `send` hands a window event to the handler of the running loop, or keeps it
// for the next `run`.
//
//   FakeWebViewHost fake;
//   app_window_event(fake.host(), WindowThemeChanged{"main", true});
//   EXPECT_EQ(fake.icons().back().label, "main");
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/webview/web_view_host.h"

namespace wendivalo::platform {

struct FakeMove {
  std::string label;
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const FakeMove&) const = default;
};

struct FakeShown {
  std::string label;
  bool shown = false;
  bool operator==(const FakeShown&) const = default;
};

struct FakeIcon {
  std::string label;
  WindowIcon icon;
};

struct FakePush {
  std::string label;
  std::string json;
  bool operator==(const FakePush&) const = default;
};

struct FakeChannelMessage {
  std::string label;
  std::uint64_t channel = 0;
  ChannelMessage message;
  bool operator==(const FakeChannelMessage&) const = default;
};

class FakeWebViewHost {
 public:
  FakeWebViewHost();

  WebViewHost host() const;

  // Every later open_window fails with `text`; none: they succeed again.
  void fail_windows(std::optional<std::string> text);
  // The outer size a window reports (a window that is not open has none).
  void set_outer_size(const std::string& label, WindowSize size);
  // Hands `event` to the running loop's handler on its thread, or keeps it
  // for the next run.
  void send(const WindowEvent& event);

  // Runs the work posted so far on the calling thread; returns how many.
  std::size_t run_posted();
  std::size_t posted() const;

  std::vector<WindowSpec> windows() const;
  std::vector<FakeMove> moves() const;
  std::vector<FakeShown> shown() const;
  std::vector<FakeIcon> icons() const;
  std::vector<std::string> presented() const;
  std::vector<FakePush> pushes() const;
  // The channel messages the page took, in order.
  std::vector<FakeChannelMessage> channel_messages() const;
  // Which channel sends the page takes, by their number counted from 0 over
  // every attempt; a refused one is lost and its send answers false. All
  // are taken until this is set.
  void set_channel_gate(std::function<bool(std::size_t attempt)> takes);
  // The statuses quit was given, in order.
  std::vector<int> quits() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace wendivalo::platform

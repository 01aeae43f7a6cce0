// The desktop host the application shell drives: its windows, what it pushes
// to their pages, the event loop and the end of the program. One interface,
// several hosts: the headless one (web_view_headless.h, no display), a fake
// that records every call for tests (web_view_fake.h) and, later, the GTK and
// WebKitGTK one.
//
//   WebViewHost host = web_view_headless();
//   host.post([&] { app_setup(...); });       // the loop's first callback
//   int status = host.run([](const WindowEvent& e) { ... });
//
// Every function may be called from any thread. A move, an icon, a
// presentation and a push are fire-and-forget: nothing a background thread
// does ever waits for the event loop, so a thread that the loop joins can
// never deadlock it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/result.h"

namespace wendivalo::platform {

struct WindowSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool operator==(const WindowSize&) const = default;
};

// One window and the application page it loads.
struct WindowSpec {
  std::string label{};  // "main", "overlay"
  std::string page{};   // "index.html", "overlay.html"
  std::string title{};
  WindowSize size{};
  std::optional<WindowSize> min_size{};
  bool resizable = true;
  bool decorated = true;
  bool transparent = false;
  bool always_on_top = false;
  bool takes_focus = true;
  bool in_taskbar = true;
  bool click_through = false;
  bool visible = true;
  bool operator==(const WindowSpec&) const = default;
};

// Straight RGBA, row by row.
struct WindowIcon {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba{};
  bool operator==(const WindowIcon&) const = default;
};

// What the host tells the application about a window.
struct WindowCloseRequested {
  std::string label{};
  bool operator==(const WindowCloseRequested&) const = default;
};
struct WindowThemeChanged {
  std::string label{};
  bool dark = false;
  bool operator==(const WindowThemeChanged&) const = default;
};
using WindowEvent = std::variant<WindowCloseRequested, WindowThemeChanged>;

// One message on a channel that a page made and passed to a command: JSON
// text, or raw bytes.
struct ChannelMessage {
  bool binary = false;
  std::string content{};
  bool operator==(const ChannelMessage&) const = default;
};

struct WebViewHost {
  // Makes the window and loads its page; the host's error text when it
  // cannot ("no display" without one).
  std::function<base::Result<void>(const WindowSpec&)> open_window;
  // Moves a window's outer top-left corner, in physical pixels.
  std::function<void(const std::string& label, std::int32_t x, std::int32_t y)> move_window;
  // Shows (maps) or hides (unmaps) a window. A transparent one is shown only
  // while a compositor draws it as it is meant to look: without one its
  // clear parts would be black; the host shows it once one starts.
  std::function<void(const std::string& label, bool shown)> show_window;
  // The window's outer size; waits for the event loop to answer, so it is never
  // asked on the loop's own thread by a caller that the loop waits for.
  std::function<base::Result<WindowSize>(const std::string& label)> outer_size;
  std::function<void(const std::string& label, const WindowIcon& icon)> set_icon;
  // Unminimised, shown and focused.
  std::function<void(const std::string& label)> present;
  // One JSON message to the page of one window.
  std::function<void(const std::string& label, std::string json)> push;
  // One message on the page's channel `channel`, in the order sent; false
  // when the page no longer listens (the message is lost).
  std::function<bool(const std::string& label, std::uint64_t channel, ChannelMessage message)>
      channel_send;
  // Runs `work` on the event-loop thread, after the work posted before it.
  std::function<void(std::function<void()> work)> post;
  // Ends `run` with `status` once the work posted before it has run.
  std::function<void(int status)> quit;
  // Runs the event loop on the calling thread, which becomes the event-loop
  // thread, handing window events to `on_event` there, until `quit`; returns
  // the status `quit` was given.
  std::function<int(std::function<void(const WindowEvent&)> on_event)> run;
  // Whether the calling thread is the event-loop thread (inside `run`).
  std::function<bool()> on_loop_thread;
};

}  // namespace wendivalo::platform

// The top-level window in front of the user: whether it is minimised, the
// executable behind it and its outer rectangle in screen pixels.
//
//   if (auto w = platform::foreground_window(); w && !w->minimised && w->image_path)
//     place_overlay_over(w->rect);
//
// On X11: the root's _NET_ACTIVE_WINDOW, its _NET_WM_PID and that process's
// first argument (a game under Wine keeps its .exe name), _NET_WM_STATE_HIDDEN
// for minimised, and the outer rectangle with the window manager's
// _NET_FRAME_EXTENTS, in screen pixels. Without X11 the answer is "unknown"
// (none), which callers treat as "no game in front".
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace wendivalo::platform {

struct WindowRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

struct ForegroundWindow {
  bool minimised = false;
  // The window's executable as its process names it (its first argument);
  // none when its process cannot be queried.
  std::optional<std::string> image_path;
  // None when the rectangle cannot be read.
  std::optional<WindowRect> rect;
};

// The window in front; none when there is none or it cannot be known.
std::optional<ForegroundWindow> foreground_window();

// Waits until another window may be in front (on X11 the root's
// _NET_ACTIVE_WINDOW changed) or `longest` passed: true on a change. Without
// X11 it gives false at once.
//
//   if (!game_in_front) platform::foreground_change_wait(std::chrono::seconds(2));
bool foreground_change_wait(std::chrono::milliseconds longest);

}  // namespace wendivalo::platform

// The top-level window in front of the user: whether it is minimised, the
// executable behind it and its outer rectangle in screen pixels.
//
//   if (auto w = platform::foreground_window(); w && !w->minimised && w->image_path)
//     place_overlay_over(w->rect);
//
// On Linux there is no window query yet: foreground_window() answers "unknown"
// (none) always, which callers treat as "no game in front". Tests build a
// ForegroundWindow by hand.
#pragma once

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
  // The full path of the window's executable; none when its process cannot be
  // queried.
  std::optional<std::string> image_path;
  // None when the rectangle cannot be read.
  std::optional<WindowRect> rect;
};

// The window in front; none when there is none or it cannot be known.
std::optional<ForegroundWindow> foreground_window();

}  // namespace wendivalo::platform

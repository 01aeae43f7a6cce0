/*
 * Opens the in-game box hidden, then keeps it over the game's window from a detached thread. Each
 * pass reads the place setting afresh, publishes whether a game is in front and works out the
 * corner from the two windows' sizes. The last position and visibility are remembered between
 * passes, so move and show requests go out only on a change.
 */
#include "app/shell/overlay_window.h"

#include <array>
#include <mutex>
#include <thread>
#include <utility>

namespace wendivalo::app {
namespace {

constexpr std::array<std::string_view, 9> kPlaces = {"off",       "top",         "left",
                                                     "right",     "bottom",      "top-left",
                                                     "top-right", "bottom-left", "bottom-right"};

// Wrapping 32-bit sums, as the placement's arithmetic is defined: no
// overflow is undefined here, whatever a window reports.
std::int32_t add32(std::int32_t a, std::int32_t b) {
  // Unsigned addition wraps by definition and the cast back keeps the bits: 2147483647 + 1 gives
  // -2147483648.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t sub32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

}  // namespace

platform::WindowSpec overlay_window_spec() {
  platform::WindowSpec spec;
  spec.label = "overlay";
  spec.page = "overlay.html";
  spec.title = "Wendivalo in game";
  spec.size = {440, 84};
  spec.resizable = false;
  spec.decorated = false;
  spec.transparent = true;
  spec.always_on_top = true;
  spec.takes_focus = false;
  spec.in_taskbar = false;
  spec.click_through = true;
  // Shown by the placement loop once it has put the box over a game.
  spec.visible = false;
  return spec;
}

std::string overlay_place(const Settings& settings) {
  if (settings.overlay) {
    for (std::string_view place : kPlaces) {
      if (*settings.overlay == place) return std::string(place);
    }
  }
  return "right";
}

OverlayPoint overlay_position(std::string_view place, const collector::WindowBox& game,
                              platform::WindowSize overlay) {
  std::int32_t x0 = game.left;
  std::int32_t w = game.width;
  const std::int32_t y0 = game.top;
  const std::int32_t h = game.height;
  // A 5760 x 1080 window passes (5760 > 4320), so w becomes 1920 and x0 moves right by 1920; 3440
  // x 1440 does not and is used whole.
  if (static_cast<std::uint32_t>(w) > 4u * static_cast<std::uint32_t>(h)) {
    w = w / 3;
    x0 = add32(x0, w);
  }
  const std::int32_t m = h / 40;
  OverlayPoint at;
  // The suffix sets x and the prefix sets y, so "top-left" matches one test in each chain, while
  // "top" is centred across and "right" centred down. For "right" over 1920 x 1080 at 0,0 with a
  // 440 x 84 box, m is 27, x is 1920 - 440 - 27 = 1453 and y is 996 / 2 = 498.
  if (place.ends_with("left")) {
    at.x = add32(x0, m);
  } else if (place.ends_with("right")) {
    at.x = sub32(sub32(add32(x0, w), overlay.width), m);
  } else {
    at.x = add32(x0, sub32(w, overlay.width) / 2);
  }
  if (place.starts_with("top")) {
    at.y = add32(y0, m);
  } else if (place.starts_with("bottom")) {
    at.y = sub32(sub32(add32(y0, h), overlay.height), m);
  } else {
    at.y = add32(y0, sub32(h, overlay.height) / 2);
  }
  return at;
}

namespace {

void box_shown(OverlayPlacement& memory, OverlayLoopParts& parts, bool shown) {
  // An empty `shown` equals neither true nor false, so the first pass always sends its request,
  // even a hide.
  if (memory.shown == shown) return;
  if (parts.host.show_window) parts.host.show_window("overlay", shown);
  memory.shown = shown;
}

}  // namespace

void overlay_placement_tick(OverlayPlacement& memory, OverlayLoopParts& parts) {
  std::string place;
  {
    std::lock_guard<std::mutex> hold(parts.settings->lock);
    // Copied out so that the settings lock is free again before the window queries and host calls
    // below.
    place = overlay_place(parts.settings->settings);
  }
  if (place == "off") {
    parts.game_in_front->store(false);
    box_shown(memory, parts, false);
    return;
  }
  const std::optional<collector::WindowBox> game = parts.game_window();
  parts.game_in_front->store(game.has_value());
  if (!game) {
    box_shown(memory, parts, false);
    return;
  }
  platform::WindowSize size;
  if (parts.host.outer_size) {
    // A failed query does not end the pass: the default size is used, and a later pass moves the
    // box if the real size gives another point.
    if (base::Result<platform::WindowSize> asked = parts.host.outer_size("overlay"); asked) {
      size = *asked;
    }
  }
  const OverlayPoint at = overlay_position(place, *game, size);
  // `applied` survives hiding, so a game that returns to the same place needs only the show.
  if (memory.applied != at) {
    if (parts.host.move_window) parts.host.move_window("overlay", at.x, at.y);
    memory.applied = at;
  }
  // After the move, so the box appears where it belongs.
  box_shown(memory, parts, true);
}

void overlay_placement_loop(OverlayLoopParts parts) {
  OverlayPlacement memory;
  while (parts.sleep(kOverlayTick)) {
    overlay_placement_tick(memory, parts);
    // The flag is also false when the place is "off", so that case rests here too. The stop flag
    // is read only in `sleep`, so ending can take this wait plus a tick.
    if (!parts.game_in_front->load() && parts.front_change_wait) {
      parts.front_change_wait(kOverlayRestWait);
    }
  }
}

base::Result<void> overlay_window_open(const platform::WebViewHost& host,
                                       std::shared_ptr<SharedSettings> settings,
                                       std::shared_ptr<std::atomic<bool>> game_in_front,
                                       std::shared_ptr<std::atomic<bool>> stop) {
  if (!host.open_window) return base::fail("no display");
  if (base::Result<void> opened = host.open_window(overlay_window_spec()); !opened) {
    return opened;
  }
  OverlayLoopParts parts{host, std::move(settings), std::move(game_in_front)};
  parts.sleep = [stop = std::move(stop)](std::chrono::milliseconds pause) {
    // Sleeping before the check means a stop raised during the pause prevents the next pass.
    std::this_thread::sleep_for(pause);
    return !stop->load();
  };
  // Nobody joins this thread; the moved parts hold shared ownership of the settings and flags it
  // uses.
  std::thread(overlay_placement_loop, std::move(parts)).detach();
  return {};
}

}  // namespace wendivalo::app

// The in-game box: its window, where it goes over the game's window, and the
// loop that keeps it there and tells the pages whether a game is in front.
//
//   if (auto opened = overlay_window_open(host, engine.settings, engine.overlay_visible,
//                                         engine.overlay_loop_stop); !opened)
//     log_line("[app] in-game box: " + opened.error());
//
// The box's window is shown exactly while the flag is true, and the overlay
// page, which reads the flag through overlay_poll, draws it only then: while
// no game is in front it is unmapped, not merely drawn clear, so a screen
// without a compositor shows no black window either.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/settings/settings.h"
#include "app/settings/settings_file.h"
#include "base/result.h"
#include "collector/games/game_detection.h"
#include "platform/foreground.h"
#include "platform/webview/web_view_host.h"

namespace wendivalo::app {

inline constexpr std::chrono::milliseconds kOverlayTick{250};
// With no game in front the loop waits for another window to come in front,
// at most this long (a game that comes out of being minimised without a
// change of the active window is seen by then).
inline constexpr std::chrono::milliseconds kOverlayRestWait{2000};

struct OverlayPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const OverlayPoint&) const = default;
};

// The box's window: label "overlay", page "overlay.html", 440 x 84,
// borderless, transparent, on top, never focused, click-through, opened
// hidden.
platform::WindowSpec overlay_window_spec();

// The settings' place when it is one of the nine; "right" otherwise.
std::string overlay_place(const Settings& settings);

// The box's top-left corner for a place over the game's window, in 32-bit
// arithmetic: a window more than four times as wide as high spans three
// screens and the box goes on the middle one; the margin is a fortieth of the
// height; centring halves toward zero, so a game window smaller than the box
// puts it before the window's edges.
OverlayPoint overlay_position(std::string_view place, const collector::WindowBox& game,
                              platform::WindowSize overlay);

// What the loop works with. The sleeper is handed the pause before each pass
// and ends the loop by returning false; after a pass with no game in front
// the loop also waits for another window in front, at most the time given.
struct OverlayLoopParts {
  platform::WebViewHost host;
  std::shared_ptr<SharedSettings> settings;
  std::shared_ptr<std::atomic<bool>> game_in_front;
  std::function<std::optional<collector::WindowBox>()> game_window = [] {
    return collector::games_foreground_sim();
  };
  std::function<bool(std::chrono::milliseconds)> sleep = {};
  std::function<void(std::chrono::milliseconds)> front_change_wait =
      [](std::chrono::milliseconds longest) { (void)platform::foreground_change_wait(longest); };
};

// The loop's memory: the last position it applied, none before the first,
// and whether it last asked for the box shown.
struct OverlayPlacement {
  std::optional<OverlayPoint> applied;
  std::optional<bool> shown;
};

// One pass: the place, the game in front, the box's size, a move when the
// position differs from the last one applied, and the box shown while a game
// is in front (after its move) and hidden otherwise.
void overlay_placement_tick(OverlayPlacement& memory, OverlayLoopParts& parts);

// The thread body: a pass every 250 ms until the sleeper says stop; with no
// game in front each pass after waits for another window in front (at most
// 2 s), so that no game costs no queries of the screen four times a second.
void overlay_placement_loop(OverlayLoopParts parts);

// Opens the window (made click-through by the host as it is built) and starts
// the placement loop on a thread of its own, which ends once `stop` is set;
// the host's error when the window cannot be made, and then no loop runs.
base::Result<void> overlay_window_open(const platform::WebViewHost& host,
                                       std::shared_ptr<SharedSettings> settings,
                                       std::shared_ptr<std::atomic<bool>> game_in_front,
                                       std::shared_ptr<std::atomic<bool>> stop);

}  // namespace wendivalo::app

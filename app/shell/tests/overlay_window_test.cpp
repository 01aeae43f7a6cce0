/*
 * Tests the in-game box from the arithmetic of its position up to the loop that follows the game
 * window. The setting is reduced to a known place, the place and the game window give a point, and
 * a tick moves, shows or hides the box accordingly. A rig ties these steps to a fake host that
 * records the moves and the changes of visibility. What one tick did is remembered in an
 * OverlayPlacement, so the same one has to be passed to the next tick for a needless move to be
 * left out.
 */
#include "app/shell/overlay_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/webview/web_view_fake.h"

namespace wendivalo::app {
namespace {

struct PositionCase {
  const char* place;
  collector::WindowBox game;
  platform::WindowSize overlay;
  OverlayPoint expected;
};

// The margin is a fortieth of the game's height, 1080 / 40 = 27. A near edge adds it; a far edge
// takes off the box and the margin: right is 1920 - 440 - 27 = 1453, bottom is 1080 - 84 - 27 =
// 969. An axis the place does not name is centred: (1920 - 440) / 2 = 740, (1080 - 84) / 2 = 498.
TEST(overlay_position, puts_the_box_at_each_place_over_the_game_window) {
  const collector::WindowBox hd{0, 0, 1920, 1080};
  const platform::WindowSize box{440, 84};
  // A window more than four times as wide as it is high counts as three screens: 5760 > 4 * 1080,
  // so the box goes into the middle 1920, and 1920 + 1453 = 3373.
  const std::vector<PositionCase> cases = {
      {"right", hd, box, {1453, 498}},
      {"top-left", hd, box, {27, 27}},
      {"bottom", hd, box, {740, 969}},
      {"top", hd, box, {740, 27}},
      {"left", hd, box, {27, 498}},
      {"top-right", hd, box, {1453, 27}},
      {"bottom-left", hd, box, {27, 969}},
      {"bottom-right", hd, box, {1453, 969}},
      // Three screens side by side: the middle one.
      {"right", {0, 0, 5760, 1080}, box, {3373, 498}},
      // Exactly four times as wide is still one screen.
      {"left", {0, 0, 4320, 1080}, box, {27, 498}},
      // A window away from the origin keeps its offset.
      {"top-left", {100, 200, 1920, 1080}, box, {127, 227}},
      // Smaller than the box: centred before the window's edges, halved
      // toward zero ((301 - 440) / 2 = -69, (81 - 84) / 2 = -1).
      {"middle", {10, 20, 301, 81}, box, {-59, 19}},
      {"top", {0, 0, 301, 81}, box, {-69, 2}},
      {"bottom-right", {0, 0, 301, 81}, box, {-141, -5}},
      // Small and wide: the middle third of 300 x 50 is 100 wide at 100.
      {"bottom-right", {0, 0, 300, 50}, box, {-241, -35}},
      // A failed size query counts as 0 x 0.
      {"right", hd, {0, 0}, {1893, 540}},
  };
  for (const PositionCase& c : cases) {
    EXPECT_EQ(overlay_position(c.place, c.game, c.overlay), c.expected)
        << c.place << " over " << c.game.left << "," << c.game.top << " " << c.game.width << "x"
        << c.game.height;
  }
}

TEST(overlay_position, wraps_in_32_bits_and_compares_the_width_unsigned) {
  // The margin is 400 / 40 = 10, and the largest number plus 10 wraps to the smallest plus 9.
  const std::int32_t big = std::numeric_limits<std::int32_t>::max();
  // x0 + m wraps past the largest number instead of being undefined.
  EXPECT_EQ(overlay_position("top-left", {big, 0, 0, 400}, {0, 0}).x,
            std::numeric_limits<std::int32_t>::min() + 9);
  // A height whose fourfold wraps to a small number counts as that number:
  // 4 * 0x40000001 is 4 in 32 bits, so a width of 3000 spans "three screens".
  const OverlayPoint wide = overlay_position("left", {0, 0, 3000, 0x40000001}, {0, 0});
  // The middle third of 3000 starts at 1000; the margin is still taken from the full height, not
  // from the wrapped product.
  EXPECT_EQ(wide.x, 1000 + 0x40000001 / 40);
}

Settings with_overlay(std::optional<std::string> place) {
  Settings s;
  s.overlay = std::move(place);
  return s;
}

TEST(overlay_place, keeps_the_nine_places_and_reads_anything_else_as_right) {
  for (const char* place : {"off", "top", "left", "right", "bottom", "top-left", "top-right",
                            "bottom-left", "bottom-right"}) {
    EXPECT_EQ(overlay_place(with_overlay(place)), place);
  }
  // Matching is exact, with no trimming and no change of case. "middle" is not a setting either,
  // though overlay_position centres the box on both axes for it.
  for (std::optional<std::string> other :
       {std::optional<std::string>{}, std::optional<std::string>{"middle"},
        std::optional<std::string>{"Top"}, std::optional<std::string>{""},
        std::optional<std::string>{"right "}}) {
    EXPECT_EQ(overlay_place(with_overlay(other)), "right") << other.value_or("(none)");
  }
}

// The loop over a fake window and a game window the test sets.
struct PlacementRig {
  platform::FakeWebViewHost fake;
  std::shared_ptr<SharedSettings> settings = std::make_shared<SharedSettings>();
  std::shared_ptr<std::atomic<bool>> in_front = std::make_shared<std::atomic<bool>>(false);
  std::optional<collector::WindowBox> game;
  OverlayLoopParts parts;
  OverlayPlacement memory;

  PlacementRig() {
    EXPECT_TRUE(fake.host().open_window(overlay_window_spec()));
    fake.set_outer_size("overlay", {440, 84});
    // The parts share the settings and the flag with the rig, so a place set through the rig
    // reaches the next tick.
    parts = OverlayLoopParts{fake.host(), settings, in_front};
    // Captures the rig itself, so the rig must stay where it was built; a copy would still read
    // the game window of this one.
    parts.game_window = [this] { return game; };
  }
  void place(std::optional<std::string> text) {
    std::lock_guard<std::mutex> hold(settings->lock);
    settings->settings.overlay = std::move(text);
  }
  void tick() { overlay_placement_tick(memory, parts); }
};

TEST(overlay_placement_tick, moves_at_the_first_game_tick_and_again_only_when_the_place_changes) {
  PlacementRig rig;
  rig.tick();  // no game yet
  EXPECT_TRUE(rig.fake.moves().empty());
  EXPECT_FALSE(rig.in_front->load());
  EXPECT_EQ(rig.fake.shown(), (std::vector<platform::FakeShown>{{"overlay", false}}));

  rig.game = collector::WindowBox{0, 0, 1920, 1080};
  rig.tick();
  rig.tick();
  EXPECT_TRUE(rig.in_front->load());
  ASSERT_EQ(rig.fake.moves(), (std::vector<platform::FakeMove>{{"overlay", 1453, 498}}));
  EXPECT_EQ(rig.fake.shown(),
            (std::vector<platform::FakeShown>{{"overlay", false}, {"overlay", true}}))
      << "shown once, at its first game tick";

  rig.place("top");
  rig.tick();
  // A new game window moves the box too, with the setting unchanged: the middle screen starts at
  // 1920, and 1920 + 740 = 2660.
  rig.game = collector::WindowBox{0, 0, 5760, 1080};
  rig.tick();
  EXPECT_EQ(rig.fake.moves(),
            (std::vector<platform::FakeMove>{
                {"overlay", 1453, 498}, {"overlay", 740, 27}, {"overlay", 2660, 27}}));
}

TEST(overlay_placement_tick, off_or_no_game_in_front_clears_the_flag_and_never_moves) {
  PlacementRig rig;
  rig.game = collector::WindowBox{0, 0, 1920, 1080};
  rig.place("off");
  rig.tick();
  EXPECT_FALSE(rig.in_front->load());
  EXPECT_TRUE(rig.fake.moves().empty());

  rig.place("right");
  rig.tick();
  EXPECT_TRUE(rig.in_front->load());
  ASSERT_EQ(rig.fake.moves().size(), 1u);

  // Minimised or another window in front: the box stays where it is, hidden.
  rig.game.reset();
  rig.tick();
  EXPECT_FALSE(rig.in_front->load());
  // The game returns at the same place and size, so the box is shown again without a second move.
  rig.game = collector::WindowBox{0, 0, 1920, 1080};
  rig.tick();
  rig.place("off");
  // The size changes along with the setting, so a tick that ignored "off" would show up as another
  // move.
  rig.game = collector::WindowBox{0, 0, 800, 600};
  rig.tick();
  EXPECT_FALSE(rig.in_front->load());
  EXPECT_EQ(rig.fake.moves().size(), 1u);
  EXPECT_EQ(rig.fake.shown(), (std::vector<platform::FakeShown>{{"overlay", false},
                                                                {"overlay", true},
                                                                {"overlay", false},
                                                                {"overlay", true},
                                                                {"overlay", false}}));
}

TEST(overlay_placement_tick, a_failed_size_query_counts_as_an_empty_box) {
  PlacementRig rig;
  // Replaces the call only in the host held by the parts. With 0 x 0 the margin alone keeps the
  // point off the edge: 1920 - 0 - 27 = 1893, and 1080 / 2 = 540.
  rig.parts.host.outer_size = [](const std::string&) -> base::Result<platform::WindowSize> {
    return base::fail("window gone");
  };
  rig.game = collector::WindowBox{0, 0, 1920, 1080};
  rig.tick();
  EXPECT_EQ(rig.fake.moves(), (std::vector<platform::FakeMove>{{"overlay", 1893, 540}}));
}

TEST(overlay_placement_loop, passes_every_250_ms_until_the_sleeper_stops_it) {
  PlacementRig rig;
  rig.game = collector::WindowBox{0, 0, 1920, 1080};
  std::vector<std::chrono::milliseconds> pauses;
  rig.parts.sleep = [&pauses](std::chrono::milliseconds pause) {
    pauses.push_back(pause);
    // The loop sleeps before a pass and stops when the sleeper gives false: pauses 1 to 3 each
    // lead to a pass, the fourth ends the loop.
    return pauses.size() < 4;
  };
  int waits = 0;
  rig.parts.front_change_wait = [&waits](std::chrono::milliseconds) { ++waits; };
  overlay_placement_loop(rig.parts);
  EXPECT_EQ(pauses, std::vector<std::chrono::milliseconds>(4, std::chrono::milliseconds(250)));
  EXPECT_EQ(rig.fake.moves().size(), 1u) << "three passes, one move";
  EXPECT_TRUE(rig.in_front->load());
  EXPECT_EQ(waits, 0) << "a game in front is followed at every pass";
}

TEST(overlay_placement_loop, with_no_game_in_front_waits_for_another_window_in_front_after_a_pass) {
  PlacementRig rig;
  std::vector<std::string> order;
  rig.parts.sleep = [&order](std::chrono::milliseconds pause) {
    order.push_back("sleep " + std::to_string(pause.count()));
    // The size counts passes and waits as well as sleeps. The second sleep is entry 4 and goes on;
    // the third is entry 6 and ends the loop.
    return order.size() < 5;
  };
  rig.parts.game_window = [&rig, &order] {
    order.push_back("pass");
    return rig.game;
  };
  rig.parts.front_change_wait = [&rig, &order](std::chrono::milliseconds longest) {
    order.push_back("wait " + std::to_string(longest.count()));
    // From here on game_window finds a game, so the second pass is followed by no wait.
    rig.game = collector::WindowBox{0, 0, 1920, 1080};  // the game comes in front
  };
  overlay_placement_loop(rig.parts);
  EXPECT_EQ(order, (std::vector<std::string>{"sleep 250", "pass", "wait 2000", "sleep 250", "pass",
                                             "sleep 250"}));
  EXPECT_TRUE(rig.in_front->load());
  EXPECT_EQ(rig.fake.moves().size(), 1u);
}

TEST(overlay_window_open, gives_the_host_error_and_starts_no_loop) {
  platform::FakeWebViewHost fake;
  fake.fail_windows("no display");
  auto in_front = std::make_shared<std::atomic<bool>>(false);
  auto opened = overlay_window_open(fake.host(), std::make_shared<SharedSettings>(), in_front,
                                    std::make_shared<std::atomic<bool>>(false));
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), "no display");
  EXPECT_TRUE(fake.windows().empty());
}

TEST(overlay_window_open, opens_the_click_through_box_on_top) {
  platform::FakeWebViewHost fake;
  auto stop = std::make_shared<std::atomic<bool>>(true);  // the loop ends at its first pass
  ASSERT_TRUE(overlay_window_open(fake.host(), std::make_shared<SharedSettings>(),
                                  std::make_shared<std::atomic<bool>>(false), stop));
  const std::vector<platform::WindowSpec> windows = fake.windows();
  ASSERT_EQ(windows.size(), 1u);
  const platform::WindowSpec& spec = windows[0];
  EXPECT_EQ(spec.label, "overlay");
  EXPECT_EQ(spec.page, "overlay.html");
  EXPECT_EQ(spec.title, "Wendivalo in game");
  // This size is not what places the box: a tick asks the host for the outer size, and a failed
  // query gives 0 x 0 instead of falling back to the spec.
  EXPECT_EQ(spec.size, (platform::WindowSize{440, 84}));
  EXPECT_TRUE(spec.click_through && spec.transparent && spec.always_on_top);
  EXPECT_FALSE(spec.takes_focus || spec.in_taskbar || spec.resizable || spec.decorated);
  EXPECT_FALSE(spec.visible) << "hidden until the loop puts it over a game";
}

}  // namespace
}  // namespace wendivalo::app

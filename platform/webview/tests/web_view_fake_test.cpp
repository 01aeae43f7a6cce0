// The fake host records what the shell asks of it and delivers window events
// to the running loop's handler on the loop's thread.
#include "platform/webview/web_view_fake.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "platform/webview/web_view_host.h"

namespace {

using namespace wendivalo::platform;

TEST(web_view_fake, records_windows_moves_icons_presentations_and_pushes_in_order) {
  FakeWebViewHost fake;
  WebViewHost host = fake.host();
  const WindowSpec overlay{.label = "overlay",
                           .page = "overlay.html",
                           .title = "Wendivalo in game",
                           .size = {440, 84},
                           .resizable = false,
                           .decorated = false,
                           .transparent = true,
                           .always_on_top = true,
                           .takes_focus = false,
                           .in_taskbar = false,
                           .click_through = true};
  ASSERT_TRUE(host.open_window(overlay));
  host.move_window("overlay", 100, 200);
  host.move_window("overlay", 110, 200);
  host.set_icon("main", WindowIcon{2, 1, {1, 2, 3, 4, 5, 6, 7, 8}});
  host.present("main");
  host.push("main", R"({"event":"ptt","payload":{"on":true}})");

  EXPECT_EQ(fake.windows(), std::vector<WindowSpec>{overlay});
  // Both moves are kept although they go to the same window: the fake neither merges nor drops a
  // repeated call.
  EXPECT_EQ(fake.moves(), (std::vector<FakeMove>{{"overlay", 100, 200}, {"overlay", 110, 200}}));
  ASSERT_EQ(fake.icons().size(), 1u);
  EXPECT_EQ(fake.icons()[0].label, "main");
  // A 2 by 1 icon at four bytes a pixel: 2 * 1 * 4 = 8.
  EXPECT_EQ(fake.icons()[0].icon.rgba.size(), 8u);
  EXPECT_EQ(fake.presented(), std::vector<std::string>{"main"});
  EXPECT_EQ(fake.pushes(),
            (std::vector<FakePush>{{"main", R"({"event":"ptt","payload":{"on":true}})"}}));

  auto size = host.outer_size("overlay");
  ASSERT_TRUE(size);
  EXPECT_EQ(*size, (WindowSize{440, 84}));
  // The size given here replaces the 440 by 84 taken from the spec at opening.
  fake.set_outer_size("overlay", {880, 168});
  EXPECT_EQ(*host.outer_size("overlay"), (WindowSize{880, 168}));
  // An icon, a present and a push for "main" were recorded above, but none of them opens it, so it
  // has no size to report.
  EXPECT_FALSE(host.outer_size("main"));

  fake.fail_windows("no display");
  auto failed = host.open_window(WindowSpec{.label = "main"});
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "no display");
  // The failed opening leaves no record: the one window is still the overlay.
  EXPECT_EQ(fake.windows().size(), 1u);
}

TEST(web_view_fake, posted_work_waits_for_the_test_and_events_for_a_running_loop) {
  FakeWebViewHost fake;
  WebViewHost host = fake.host();
  int ran = 0;
  host.post([&] { ++ran; });
  fake.send(WindowCloseRequested{"main"});
  host.post([&] { ++ran; });
  EXPECT_EQ(ran, 0);
  // The queue holds work, event, work, and just the two pieces of work are counted.
  EXPECT_EQ(fake.posted(), 2u);
  EXPECT_EQ(fake.run_posted(), 2u);
  EXPECT_EQ(ran, 2);

  // The event kept for the loop arrives on its thread, and its handler quits.
  std::vector<WindowEvent> events;
  std::thread::id handled_on;
  // Queued behind the close request that run_posted left in place, so the loop meets close first
  // and theme second.
  fake.send(WindowThemeChanged{"main", true});
  const int status = host.run([&](const WindowEvent& e) {
    events.push_back(e);
    handled_on = std::this_thread::get_id();
    // The quit is itself queued, behind the theme event already waiting, which is why the handler
    // still sees two events before run returns 0.
    if (std::holds_alternative<WindowCloseRequested>(e)) host.quit(0);
  });
  EXPECT_EQ(status, 0);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(std::get<WindowCloseRequested>(events[0]).label, "main");
  EXPECT_TRUE(std::get<WindowThemeChanged>(events[1]).dark);
  EXPECT_EQ(handled_on, std::this_thread::get_id());
  EXPECT_EQ(fake.quits(), std::vector<int>{0});
}

TEST(web_view_fake, channel_messages_are_taken_in_order_unless_the_gate_refuses_them) {
  FakeWebViewHost fake;
  WebViewHost host = fake.host();
  EXPECT_TRUE(host.channel_send("main", 3, {false, R"({"rate":null})"}));
  // The gate comes after one send, which was attempt 0; the next two are attempts 1 and 2, so the
  // first of them is refused.
  fake.set_channel_gate([](std::size_t attempt) { return attempt != 1; });
  EXPECT_FALSE(host.channel_send("main", 3, {true, "lost"}));
  // The length is given because a plain C string would end at the leading zero byte.
  EXPECT_TRUE(host.channel_send("overlay", 4, {true, std::string("\0\1", 2)}));
  EXPECT_EQ(fake.channel_messages(),
            (std::vector<FakeChannelMessage>{{"main", 3, {false, R"({"rate":null})"}},
                                             {"overlay", 4, {true, std::string("\0\1", 2)}}}));
}

}  // namespace

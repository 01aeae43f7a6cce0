// The headless host: posted work on the loop's thread in order, a quit behind
// the work posted before it, no window, and no wake without work.
#include "platform/webview/web_view_headless.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/webview/web_view_host.h"

namespace {

using namespace wendivalo::platform;

TEST(web_view_headless, runs_posted_work_in_order_on_the_loop_thread_until_quit) {
  HeadlessHost headless = web_view_headless();
  WebViewHost& host = headless.host;
  std::vector<int> order;
  std::thread::id ran_on;
  bool on_loop = false;
  host.post([&] {
    order.push_back(1);
    ran_on = std::this_thread::get_id();
    on_loop = host.on_loop_thread();
  });
  host.post([&] { order.push_back(2); });
  // The quit takes its place in the queue behind 1 and 2, so both have run when the loop returns
  // 7.
  host.quit(7);
  host.post([&] { order.push_back(3); });  // after the quit: waits for a later run
  EXPECT_FALSE(host.on_loop_thread());
  EXPECT_EQ(host.run({}), 7);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(ran_on, std::this_thread::get_id());
  EXPECT_TRUE(on_loop);
  EXPECT_FALSE(host.on_loop_thread());

  // Without a second quit the next run would have nothing to end it. This one lands behind the
  // leftover 3, which therefore runs first.
  host.quit(0);
  EXPECT_EQ(host.run({}), 0);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(web_view_headless, work_and_quit_from_other_threads_reach_the_loop) {
  HeadlessHost headless = web_view_headless();
  WebViewHost& host = headless.host;
  std::atomic<int> ran{0};
  std::thread poster([&] {
    // One thread posts all the work and then quits, so the quit is behind all 100 increments
    // however the two threads interleave.
    for (int i = 0; i < 100; ++i) host.post([&] { ran.fetch_add(1); });
    host.quit(3);
  });
  EXPECT_EQ(host.run({}), 3);
  poster.join();
  EXPECT_EQ(ran.load(), 100);
}

TEST(web_view_headless, has_no_window_and_drops_what_goes_to_one) {
  HeadlessHost headless = web_view_headless();
  WebViewHost& host = headless.host;
  auto opened = host.open_window(WindowSpec{.label = "overlay", .page = "overlay.html"});
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), "no display");
  auto size = host.outer_size("overlay");
  ASSERT_FALSE(size);
  EXPECT_EQ(size.error(), "no display");
  // Nowhere to go, and nothing waits.
  host.move_window("overlay", 10, 20);
  host.set_icon("main", WindowIcon{});
  host.present("main");
  host.push("main", R"({"event":"ptt"})");
  // No page listens on a channel.
  EXPECT_FALSE(host.channel_send("main", 1, ChannelMessage{false, R"({"end":true})"}));
}

TEST(web_view_headless, an_idle_loop_sleeps_until_work_arrives) {
  HeadlessHost headless = web_view_headless();
  WebViewHost& host = headless.host;
  std::atomic<bool> started{false};
  // Its flag shows that the loop is up and has taken its first work; the wake count is read after
  // that, so starting up is not counted.
  host.post([&] { started = true; });
  std::thread loop([&] { EXPECT_EQ(host.run({}), 0); });
  while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::uint64_t before = headless.wakes();
  // Long enough for a loop that polls on a short timer to show itself in the count.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(headless.wakes(), before) << "the loop woke with nothing to do";

  std::atomic<bool> second{false};
  host.post([&] { second = true; });
  while (!second) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // One piece of work costs exactly one wake, which also shows that the counter does move when the
  // loop is woken.
  EXPECT_EQ(headless.wakes(), before + 1);
  // The quit is what makes run return, and the join waits for that; a thread still joinable at its
  // destruction would terminate the program.
  host.quit(0);
  loop.join();
}

}  // namespace

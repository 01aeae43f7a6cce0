/*
 * Checks the event channel between one sender and one receiver: order, deadlines, waking, and how
 * each end learns that the other has gone. Destroying an end is what closes the channel, so the
 * tests move an end into a short scope or a thread to control when that happens.
 */
#include "collector/server/event_channel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <memory>
#include <thread>

#include "base/json.h"
#include "base/json_writer.h"

namespace wendivalo::collector {
namespace {

using namespace std::chrono_literals;
namespace json = base::json;

TEST(event_channel, keeps_order_and_closes_only_once_drained) {
  auto [to, from] = event_channel();
  for (std::uint64_t i = 1; i <= 3; ++i)
    EXPECT_TRUE(to.send(std::make_shared<const json::Value>(json::make_unsigned(i))));
  { auto gone = std::move(to); }
  SharedEvent got;
  for (std::uint64_t i = 1; i <= 3; ++i) {
    // No deadline means waiting without limit. It cannot hang here: three events are queued and
    // the sender is already gone.
    ASSERT_EQ(from.receive_until(got, std::nullopt), EventWait::got);
    EXPECT_EQ(got->unsigned_integer, i);
  }
  EXPECT_EQ(from.receive_until(got, std::nullopt), EventWait::closed);
  EXPECT_EQ(from.try_receive(got), EventWait::closed);
}

TEST(event_channel, times_out_at_the_deadline_while_the_sender_lives) {
  auto [to, from] = event_channel();
  SharedEvent got;
  EXPECT_EQ(from.try_receive(got), EventWait::timed_out);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(from.receive_until(got, start + 30ms), EventWait::timed_out);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
}

TEST(event_channel, wakes_a_waiting_receiver_when_an_event_or_the_close_comes) {
  auto [to, from] = event_channel();
  // The thread owns the sender, so the channel closes when the thread finishes.
  std::thread sender([to = std::move(to)]() mutable {
    std::this_thread::sleep_for(20ms);
    to.send(std::make_shared<const json::Value>(json::make_text("one")));
    // Keeps the sender alive a little longer, so the close comes as a separate wake-up after the
    // event.
    std::this_thread::sleep_for(20ms);
  });
  SharedEvent got;
  ASSERT_EQ(from.receive_until(got, std::chrono::steady_clock::now() + 10s), EventWait::got);
  EXPECT_EQ(got->text, "one");
  EXPECT_EQ(from.receive_until(got, std::chrono::steady_clock::now() + 10s), EventWait::closed);
  sender.join();
}

TEST(event_channel, a_collecting_receiver_waits_out_its_deadline_unless_the_sender_leaves) {
  auto [to, from] = event_channel();
  std::thread sender([to = std::move(to)]() mutable {
    std::this_thread::sleep_for(10ms);
    to.send(std::make_shared<const json::Value>(json::make_text("one")));
    std::this_thread::sleep_for(200ms);  // and stays a while
  });
  std::deque<SharedEvent> got;
  const auto start = std::chrono::steady_clock::now();
  // The event comes after about 10 ms and the sender stays past 200 ms, so only the 80 ms deadline
  // can end this wait.
  EXPECT_EQ(from.collect_until(got, start + 80ms), EventWait::got);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 80ms) << "an arrival does not end the wait";
  ASSERT_EQ(got.size(), 1u);
  sender.join();  // the sender is gone now
  EXPECT_EQ(from.collect_until(got, std::chrono::steady_clock::now() + 10s), EventWait::closed);
  EXPECT_EQ(got.size(), 1u);

  auto [to2, from2] = event_channel();
  std::thread leaver([to2 = std::move(to2)]() mutable {
    to2.send(std::make_shared<const json::Value>(json::make_text("last")));
    std::this_thread::sleep_for(10ms);
  });
  std::deque<SharedEvent> last;
  const auto started = std::chrono::steady_clock::now();
  // A close that ends a wait with events collected still reports got; closed is for a wait that
  // collected nothing, as above.
  EXPECT_EQ(from2.collect_until(last, started + 10s), EventWait::got);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << "the close ends it at once";
  leaver.join();
  EXPECT_EQ(last.size(), 1u);
}

TEST(event_channel, refuses_sends_once_the_receiver_is_gone) {
  auto [to, from] = event_channel();
  auto event = std::make_shared<const json::Value>();
  EXPECT_TRUE(to.send(event));
  { auto gone = std::move(from); }
  // One event was left unread; a count of 1 means only the test's pointer remains.
  EXPECT_EQ(event.use_count(), 1) << "the dropped receiver let go of what it held";
  EXPECT_FALSE(to.send(event));
  // A default-made sender belongs to no channel and refuses in the same way.
  EventSender empty;
  EXPECT_FALSE(empty.send(event));
}

}  // namespace
}  // namespace wendivalo::collector

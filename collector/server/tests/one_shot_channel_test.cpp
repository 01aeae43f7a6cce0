/*
 * Checks a channel that carries a single value from a sending half to a receiving half, where
 * either half can be moved and dropped on its own. try_take answers with a variant: nothing yet,
 * the value, or sender gone; send answers whether the value was accepted. Tests drop a half by
 * moving it into a local of an inner block, so it dies at the closing brace.
 */
#include "collector/server/one_shot_channel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <variant>

namespace wendivalo::collector {
namespace {

using namespace std::chrono_literals;

TEST(one_shot_channel, hands_over_one_value_once) {
  auto [to, from] = one_shot_channel<std::string>();
  EXPECT_TRUE(std::holds_alternative<OneShotNothingYet>(from.try_take()));
  EXPECT_TRUE(to.send("answer"));
  auto got = from.try_take();
  ASSERT_TRUE(std::holds_alternative<std::string>(got));
  EXPECT_EQ(std::get<std::string>(got), "answer");
  EXPECT_TRUE(std::holds_alternative<OneShotSenderGone>(from.try_take()));
  EXPECT_FALSE(to.send("second")) << "one value per channel";
}

TEST(one_shot_channel, tells_a_sender_gone_without_a_value_from_nothing_yet) {
  auto [to, from] = one_shot_channel<int>();
  { auto gone = std::move(to); }
  EXPECT_TRUE(std::holds_alternative<OneShotSenderGone>(from.try_take()));
  // True even with no time to wait: a sender that is gone ends the wait as a value would.
  EXPECT_TRUE(from.wait_for(0ms));
}

TEST(one_shot_channel, drops_a_value_sent_to_a_receiver_that_is_gone) {
  auto [to, from] = one_shot_channel<std::shared_ptr<int>>();
  { auto gone = std::move(from); }
  auto value = std::make_shared<int>(7);
  std::weak_ptr<int> seen = value;
  EXPECT_FALSE(to.send(std::move(value)));
  // The pointer was moved into the call, so the weak_ptr expires only if neither send nor the
  // channel holds on to it.
  EXPECT_TRUE(seen.expired()) << "nobody keeps the value";
}

TEST(one_shot_channel, a_receiver_dropped_with_a_value_in_it_frees_the_value) {
  auto [to, from] = one_shot_channel<std::shared_ptr<int>>();
  auto value = std::make_shared<int>(7);
  std::weak_ptr<int> seen = value;
  EXPECT_TRUE(to.send(std::move(value)));
  { auto gone = std::move(from); }
  EXPECT_TRUE(seen.expired());
}

TEST(one_shot_channel, wakes_a_waiting_receiver_from_another_thread) {
  auto [to, from] = one_shot_channel<int>();
  EXPECT_FALSE(from.wait_for(1ms));
  std::thread sender([to = std::move(to)]() mutable {
    // The pause makes it likely that the receiver is already waiting when the value comes.
    std::this_thread::sleep_for(20ms);
    to.send(42);
  });
  EXPECT_TRUE(from.wait_for(10s));
  auto got = from.try_take();
  ASSERT_TRUE(std::holds_alternative<int>(got));
  EXPECT_EQ(std::get<int>(got), 42);
  sender.join();
}

}  // namespace
}  // namespace wendivalo::collector

#include "base/ring_queue.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace wendivalo::base {
namespace {

// Mixed pushes and drops across several growths and wrap-arounds keep the
// same order as a std::deque.
TEST(RingQueueTest, KeepsOrderAcrossGrowthAndWrap) {
  RingQueue<std::string> ring;
  std::deque<std::string> model;
  for (int i = 0; i < 500; ++i) {
    ring.push_back(std::to_string(i));
    model.push_back(std::to_string(i));
    if (i % 3 == 2) {
      ring.pop_front();
      model.pop_front();
    }
    ASSERT_EQ(ring.size(), model.size());
    ASSERT_EQ(ring.front(), model.front());
    ASSERT_EQ(ring.back(), model.back());
  }
  for (std::size_t i = 0; i < model.size(); ++i) EXPECT_EQ(ring[i], model[i]);
}

TEST(RingQueueTest, SteadyWindowDoesNotGrowAndClearKeepsBuffer) {
  RingQueue<int> ring;
  for (int i = 0; i < 10; ++i) ring.push_back(i);
  const std::size_t cap = ring.capacity();
  for (int i = 10; i < 1000; ++i) {
    ring.pop_front();
    ring.push_back(i);
  }
  EXPECT_EQ(ring.capacity(), cap);
  EXPECT_EQ(ring.front(), 990);
  EXPECT_EQ(ring.back(), 999);
  ring.clear();
  EXPECT_TRUE(ring.empty());
  EXPECT_EQ(ring.capacity(), cap);
  ring.push_back(7);
  EXPECT_EQ(ring[0], 7);
}

// A reserved buffer takes the pushes without growing, in the same order as
// a std::deque, whether the queue fills from the buffer's front or has
// dropped from the front and wraps round.
TEST(RingQueueTest, ReservedRoomTakesPushesInOrderWithoutGrowing) {
  for (const int drop_every : {0, 2, 3}) {
    SCOPED_TRACE(drop_every);
    RingQueue<std::string> ring;
    std::deque<std::string> model;
    for (int i = 0; i < 5; ++i) {
      ring.push_back(std::to_string(i));
      model.push_back(std::to_string(i));
    }
    ring.reserve(300);
    ASSERT_EQ(ring.capacity(), 300u);
    for (int i = 5; ring.size() < 300; ++i) {
      ring.push_back(std::to_string(i));
      model.push_back(std::to_string(i));
      if (drop_every != 0 && i % drop_every == 0) {
        ring.pop_front();
        model.pop_front();
      }
      ASSERT_EQ(ring.capacity(), 300u);
      ASSERT_EQ(ring.front(), model.front());
      ASSERT_EQ(ring.back(), model.back());
    }
    for (std::size_t i = 0; i < model.size(); ++i) EXPECT_EQ(ring[i], model[i]);
    ring.push_back("past the room");
    EXPECT_GT(ring.capacity(), 300u);
    EXPECT_EQ(ring.front(), model.front());
  }
}

}  // namespace
}  // namespace wendivalo::base

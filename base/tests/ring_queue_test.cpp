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

}  // namespace
}  // namespace wendivalo::base

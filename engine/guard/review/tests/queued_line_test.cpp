/*
 * Checks that removing a queued line by index hands that line back, closes the gap in order, and
 * gives nothing for an index past the end. One queue serves the whole test, so each index counts
 * in what the earlier removals left.
 */
#include "engine/guard/review/queued_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wendivalo::engine {
namespace {

std::vector<QueuedLine> queue_of(std::vector<std::string> texts) {
  std::vector<QueuedLine> queue;
  for (std::string& text : texts) {
    QueuedLine line;
    line.text = std::move(text);
    queue.push_back(std::move(line));
  }
  return queue;
}

TEST(guard_queue_remove_at, takes_one_line_and_moves_the_later_ones_up) {
  std::vector<QueuedLine> queue = queue_of({"a", "b", "c"});
  const std::optional<QueuedLine> taken = guard_queue_remove_at(queue, 1);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->text, "b");
  EXPECT_EQ(queue, queue_of({"a", "c"}));
  EXPECT_EQ(guard_queue_remove_at(queue, 2), std::nullopt);  // past the end: nothing moves
  EXPECT_EQ(queue, queue_of({"a", "c"}));
  EXPECT_EQ(guard_queue_remove_at(queue, 1)->text, "c");
  // The end goes first, so "a" is still at 0; the same index then meets an empty queue.
  EXPECT_EQ(guard_queue_remove_at(queue, 0)->text, "a");
  EXPECT_EQ(guard_queue_remove_at(queue, 0), std::nullopt);
}

}  // namespace
}  // namespace wendivalo::engine

#include "base/bounded_history.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace wendivalo::base {
namespace {

// The newest `most`, oldest first, as a std::deque trimmed at the front
// keeps them; once full the buffer never moves.
TEST(BoundedHistoryTest, KeepsTheNewestInOrderWithoutMovingOnceFull) {
  for (const std::size_t most : {1u, 3u, 7u}) {
    SCOPED_TRACE(most);
    std::vector<int> history;
    std::deque<int> model;
    const int* buffer = nullptr;
    for (int i = 0; i < 20; ++i) {
      bounded_push(history, i, most);
      model.push_back(i);
      while (model.size() > most) model.pop_front();
      EXPECT_EQ(history, std::vector<int>(model.begin(), model.end()));
      if (i == 0) buffer = history.data();
      EXPECT_EQ(history.data(), buffer);
    }
  }
}

}  // namespace
}  // namespace wendivalo::base

#include "base/chunked_list.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace wendivalo::base {
namespace {

using List = ChunkedList<int, 4>;

std::vector<int> items(const List& list) { return {list.begin(), list.end()}; }

std::vector<int> counted(int from, int to) {
  std::vector<int> out;
  for (int i = from; i < to; ++i) out.push_back(i);
  return out;
}

// Copies taken along the way keep what the list held then, whatever the
// list does next: grows into new chunks, is cut inside a shared full chunk,
// inside its part-filled last chunk, or at a chunk's edge.
TEST(chunked_list, a_copy_keeps_what_the_list_held_when_it_was_taken) {
  List list;
  std::vector<int> model;
  std::vector<std::pair<List, std::vector<int>>> copies;
  const auto grow = [&](int n) {
    for (int i = 0; i < n; ++i) {
      const int v = static_cast<int>(model.size()) * 10 + i;
      list.push_back(v);
      model.push_back(v);
    }
    copies.emplace_back(list, model);
  };
  const auto cut = [&](std::size_t n) {
    list.resize(n);
    model.resize(n);
    copies.emplace_back(list, model);
  };
  grow(10);  // two full chunks and two rows
  cut(6);    // inside a shared full chunk
  grow(1);   // into the copied part-filled chunk
  cut(4);    // at a chunk's edge
  grow(9);
  cut(13);  // inside the part-filled last chunk
  grow(3);
  cut(0);
  grow(5);
  ASSERT_EQ(items(list), model);
  ASSERT_EQ(list.size(), model.size());
  for (const auto& [copy, held] : copies) {
    EXPECT_EQ(items(copy), held);
    EXPECT_EQ(copy.size(), held.size());
  }
}

TEST(chunked_list, reads_compares_and_moves_like_a_vector) {
  const List list(counted(0, 9));
  EXPECT_EQ(list.size(), 9u);
  EXPECT_EQ(list.front(), 0);
  EXPECT_EQ(list[5], 5);
  EXPECT_EQ(list.back(), 8);
  EXPECT_EQ(list, List(counted(0, 9)));
  EXPECT_NE(list, List(counted(0, 8)));
  EXPECT_NE(list, List(counted(1, 10)));
  List grown;
  grown.resize(6);
  EXPECT_EQ(items(grown), std::vector<int>(6, 0));
  List moved = std::move(grown);
  EXPECT_EQ(moved.size(), 6u);
  EXPECT_TRUE(grown.empty());  // NOLINT(bugprone-use-after-move): a moved-from list is empty
  grown.push_back(1);
  EXPECT_EQ(items(grown), std::vector<int>{1});
}

}  // namespace
}  // namespace wendivalo::base

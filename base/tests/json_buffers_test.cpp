#include "base/json_buffers.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"

namespace wendivalo::base::json {
namespace {

// Sizes at and around the edges of the store's shelves (powers of two) and
// beyond what it keeps.
constexpr std::size_t kCounts[] = {1, 2, 3, 4, 7, 8, 63, 64, 127, 128, 300};
constexpr std::size_t kTextBytes[] = {16, 17, 31, 32, 100, 2047, 2048, 4095, 4096, 9000};

// Runs `body` on a thread of its own, whose store starts empty: the store of
// the test's thread holds what earlier tests dropped, and may be full.
template <class F>
void on_a_new_thread(F body) {
  std::thread t(body);
  t.join();
}

TEST(json_buffers, the_members_of_a_dropped_object_go_to_the_next_of_that_size) {
  on_a_new_thread([] {
    for (std::size_t n : kCounts) {
      const Member* kept = nullptr;
      {
        Value v;
        reserve_members(v.members, n);
        v.members.resize(n);
        v.members.back().value = make_text(std::string(40, 'x'));
        kept = v.members.data();
      }
      std::vector<Member> next;
      reserve_members(next, n);
      EXPECT_TRUE(next.empty()) << n;
      EXPECT_GE(next.capacity(), n) << n;
      if (n < 128) {
        EXPECT_EQ(next.data(), kept) << n;
      }
      next.resize(n);  // the room is usable
      EXPECT_EQ(next.back().key, "") << n;
    }
  });
}

TEST(json_buffers, the_items_of_a_dropped_array_go_to_the_next_of_that_size) {
  on_a_new_thread([] {
    for (std::size_t n : kCounts) {
      const Value* kept = nullptr;
      {
        Value v = make_array();
        reserve_items(v.items, n);
        v.items.resize(n, make_unsigned(7));
        kept = v.items.data();
      }
      std::vector<Value> next;
      reserve_items(next, n);
      EXPECT_TRUE(next.empty()) << n;
      EXPECT_GE(next.capacity(), n) << n;
      if (n < 128) {
        EXPECT_EQ(next.data(), kept) << n;
      }
    }
  });
}

TEST(json_buffers, a_kept_buffer_is_given_only_where_it_is_large_enough) {
  on_a_new_thread([] {
    {
      Value small;
      reserve_members(small.members, 5);
      Value array;
      reserve_items(array.items, 5);
    }
    std::vector<Member> members;
    reserve_members(members, 7);  // the same shelf (4 to 7), a buffer too small
    EXPECT_GE(members.capacity(), 7u);
    std::vector<Value> items;
    reserve_items(items, 6);
    EXPECT_GE(items.capacity(), 6u);
  });
}

TEST(json_buffers, a_text_written_into_a_kept_buffer_is_exactly_its_bytes) {
  on_a_new_thread([] {
    for (std::size_t n : kTextBytes) {
      for (std::size_t before : {n, n + 1, 2 * n, n / 2 + 1}) {
        { Value v = make_text(std::string(before, 'o')); }
        const std::string want(n, 'n');
        std::string text;
        assign_text(text, want.data(), want.size());
        EXPECT_EQ(text, want) << n << " after " << before;
        EXPECT_GE(text.capacity(), n);
      }
    }
    std::string shorter;
    assign_text(shorter, "abc", 3);
    EXPECT_EQ(shorter, "abc");
  });
}

TEST(json_buffers, values_dropped_on_another_thread_and_after_its_store_are_freed) {
  Value made = make_object({{"a", make_array({make_text(std::string(64, 'a'))})},
                            {"b", make_text(std::string(300, 'b'))}});
  const std::string text = write_compact(made);
  std::thread other([moved = std::move(made), &text]() mutable {
    // Made before the thread's store, so dropped after it at the thread's end.
    thread_local Value late;
    reserve_members(late.members, 3);
    late.members.resize(2);
    late.text.assign(std::string(50, 'l'));
    EXPECT_EQ(write_compact(moved), text);
    moved = Value{};  // the store is made here
    Value again = make_object({{"c", make_text(std::string(64, 'c'))}});
    EXPECT_EQ(write_compact(again), R"({"c":")" + std::string(64, 'c') + R"("})");
  });
  other.join();
}

}  // namespace
}  // namespace wendivalo::base::json

/*
 * Plays timelines of asks against digest_news_gate, which remembers a time for each key and
 * thread. An ask passes up to 20 s after the stored time, is held until the interval is over, then
 * passes and becomes the new stored time.
 */
#include "engine/digest/news_gate.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <thread>

namespace wendivalo::engine {
namespace {

struct Ask {
  double now_s;
  bool want;
};

// Each table uses its own key: the memory lives as long as the test thread.
void expect_answers(const std::string& key, double interval_s, std::initializer_list<Ask> asks) {
  // The asks run in order and a passing one can move the stored time, so the rows of a table
  // cannot be reordered.
  for (const Ask& ask : asks) {
    SCOPED_TRACE(key + " at " + std::to_string(ask.now_s));
    EXPECT_EQ(digest_news_gate(key, ask.now_s, interval_s), ask.want);
  }
}

TEST(digest_news_gate, holds_news_back_between_the_same_news_window_and_the_interval) {
  expect_answers("gate test 600", 600,
                 {{100, true}, {110, true}, {120, true}, {121, false}, {699, false},
                  // 700 s lets it through and becomes the stored time.
                  {700, true}, {715, true}, {720, true}, {721, false}});
}

TEST(digest_news_gate, a_clock_that_went_back_is_news_and_restarts_the_record) {
  // Going from 3100 back to 50 passes and stores 50, so 60 is within the 20 s window and 71, 21 s
  // later, is held.
  expect_answers("gate test new session", 600, {{3000, true}, {3100, false}, {50, true},
                                                {60, true}, {71, false}});
}

TEST(digest_news_gate, an_interval_within_the_same_news_window_always_lets_through) {
  // 21 s is past the window and the interval: stored, so 30 s is within 20 s.
  expect_answers("gate test 10", 10, {{0, true}, {5, true}, {20, true}, {21, true}, {30, true}});
}

TEST(digest_news_gate, the_consistency_line_timeline) {
  // From the stored 3000, 3599 is 599 s on and still held, while 3601 is past the 600 s.
  expect_answers("gate test consistency", 600,
                 {{3000, true}, {3015, true}, {3100, false}, {3599, false}, {3601, true}});
}

TEST(digest_news_gate, keys_are_kept_apart_and_each_thread_has_its_own_memory) {
  EXPECT_TRUE(digest_news_gate("gate test thread", 100, 600));
  EXPECT_FALSE(digest_news_gate("gate test thread", 200, 600));
  EXPECT_TRUE(digest_news_gate("gate test thread other key", 200, 600));
  bool other_thread = false;
  // The join comes before the flag is read, so the write in the other thread is complete by then.
  std::thread([&] { other_thread = digest_news_gate("gate test thread", 200, 600); }).join();
  EXPECT_TRUE(other_thread);
  EXPECT_FALSE(digest_news_gate("gate test thread", 250, 600));
}

TEST(digest_news_gate, a_clock_that_is_not_a_number_never_locks_the_key) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // That 130 is held shows that 100 replaced the NaN as the stored time.
  expect_answers("gate test nan", 600, {{nan, true}, {100, true}, {130, false}});
}

TEST(digest_news_gate, forgetting_all_lets_held_news_through_again) {
  EXPECT_TRUE(digest_news_gate("gate test forget", 100, 600));
  EXPECT_FALSE(digest_news_gate("gate test forget", 200, 600));
  digest_news_gate_forget_all();
  // The ask at 200 passes as a first one and is stored, so 230 falls outside its window and is
  // held again.
  EXPECT_TRUE(digest_news_gate("gate test forget", 200, 600));
  EXPECT_FALSE(digest_news_gate("gate test forget", 230, 600));
}

}  // namespace
}  // namespace wendivalo::engine

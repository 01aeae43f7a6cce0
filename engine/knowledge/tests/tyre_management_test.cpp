#include "engine/knowledge/tyre_management.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <thread>

namespace wendivalo::engine {
namespace {

// The memo lives per thread for the whole test binary, so each test uses
// keys of its own.
struct Call {
  double figure;
  std::uint64_t level;
  bool want;
};

void expect_answers(const char* key, std::initializer_list<Call> calls) {
  int i = 0;
  for (const Call& call : calls) {
    SCOPED_TRACE(testing::Message() << key << " call " << i++ << ": figure " << call.figure
                                    << ", level " << call.level);
    EXPECT_EQ(tyre_management_memo(key, call.figure, call.level), call.want);
  }
}

TEST(tyre_management_memo, offers_each_level_once_until_the_figure_goes_down) {
  // Constant age: levels 0, 0, 1, 1, 0 answer true, false, true, false, false;
  // after the age drops the next call is true whatever its level.
  expect_answers("constant", {{12, 0, true},
                              {12, 0, false},
                              {12, 1, true},
                              {12, 1, false},
                              {12, 0, false},
                              {3, 0, true},
                              {3, 0, false},
                              {2, 1, true}});
  expect_answers("first_high", {{5, 1, true}, {5, 0, false}});  // a lower level never repeats
  expect_answers("rising", {{1, 1, true}, {2, 1, false}, {30, 0, false}, {31, 1, false}});
  // A fresh set at level 1 records level 1, so level 0 stays quiet after it.
  expect_answers("reset_high", {{20, 0, true}, {1, 1, true}, {2, 0, false}});
}

TEST(tyre_management_memo, keys_are_apart) {
  expect_answers("key_a", {{10, 0, true}});
  expect_answers("key_b", {{10, 0, true}});
  expect_answers("key_a", {{10, 0, false}});
}

TEST(tyre_management_memo, a_nan_figure_never_resets) {
  expect_answers("nan", {{NAN, 0, true},
                         {NAN, 0, false},
                         {5, 0, false},  // NaN is not greater than 5
                         {NAN, 1, true},
                         {4, 1, false}});  // the stored NaN is not greater than 4
}

TEST(tyre_management_memo, each_thread_has_its_own_table) {
  expect_answers("threaded", {{8, 1, true}, {8, 1, false}});
  bool other = false;
  std::thread([&] { other = tyre_management_memo("threaded", 8, 1); }).join();
  EXPECT_TRUE(other);
  expect_answers("threaded", {{8, 1, false}});
}

TEST(tyre_management_memo, accepts_any_level) {
  constexpr std::uint64_t kHuge = ~std::uint64_t{0};
  expect_answers("huge", {{1, kHuge, true}, {1, 0, false}});
}

}  // namespace
}  // namespace wendivalo::engine

/*
 * Checks that a Result carries either a value or an error text, with half() as a small function
 * that can end either way.
 */
#include "base/result.h"

#include <gtest/gtest.h>

namespace wendivalo::base {
namespace {

Result<int> half(int n) {
  if (n % 2 != 0) return fail("odd: " + std::to_string(n));
  return n / 2;
}

TEST(result, holds_a_value_or_an_error_text) {
  Result<int> good = half(8);
  ASSERT_TRUE(good);
  EXPECT_EQ(*good, 4);
  Result<int> bad = half(3);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "odd: 3");
  EXPECT_EQ(bad.value_or(-1), -1);
}

TEST(result, a_string_value_is_not_mistaken_for_an_error) {
  // Here value and error are both text, so only the state of the Result can tell them apart.
  Result<std::string> text = std::string("fine");
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "fine");
  Result<void> done = ok();
  EXPECT_TRUE(done);
  Result<void> broken = fail("no");
  EXPECT_EQ(broken.error(), "no");
}

}  // namespace
}  // namespace wendivalo::base

/*
 * Sorts ordinary and special doubles with total_order_less and checks each slot of the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "base/numbers.h"

namespace wendivalo::base {
namespace {

TEST(total_order_less, sorts_signed_zeros_infinities_and_nans_into_place) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  std::vector<double> values = {1.5, nan, -0.0, -inf, 0.0, -nan, inf, -2.0, 1e-310};
  std::sort(values.begin(), values.end(), total_order_less);

  ASSERT_EQ(values.size(), 9u);
  // -0.0 == 0.0 holds and a NaN equals nothing, not even itself, so these slots are told apart
  // with isnan and signbit.
  EXPECT_TRUE(std::isnan(values[0]) && std::signbit(values[0]));
  EXPECT_EQ(values[1], -inf);
  EXPECT_EQ(values[2], -2.0);
  EXPECT_TRUE(values[3] == 0.0 && std::signbit(values[3]));
  EXPECT_TRUE(values[4] == 0.0 && !std::signbit(values[4]));
  EXPECT_EQ(values[5], 1e-310);
  EXPECT_EQ(values[6], 1.5);
  EXPECT_EQ(values[7], inf);
  EXPECT_TRUE(std::isnan(values[8]) && !std::signbit(values[8]));

  // std::sort needs a strict order: no element may be less than itself, NaN included.
  EXPECT_FALSE(total_order_less(1.0, 1.0));
  EXPECT_FALSE(total_order_less(nan, nan));
}

}  // namespace
}  // namespace wendivalo::base

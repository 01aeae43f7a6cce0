#include "engine/verdicts/stats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/verdicts/tests/verdict_test_values.h"

namespace wendivalo::engine {
namespace {

TEST(stats, the_two_medians_differ_for_an_even_count) {
  struct Row {
    std::vector<double> values;
    std::optional<double> digest, upper;
  };
  const Row rows[] = {
      {{}, std::nullopt, std::nullopt},
      {{4}, 4, 4},
      {{3, 1, 2}, 2, 2},
      {{3, 1, 2, 4}, 2.5, 3},
      {{30, 20}, 25, 30},
      // The total order puts infinities at the ends and keeps them.
      {{-kInf, 1, 2, kInf}, 1.5, 2},
      {{1, 2, kInf}, 2, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.values));
    EXPECT_EQ(digest_median(row.values), row.digest);
    EXPECT_EQ(median_value(row.values), row.upper);
  }
}

TEST(stats, a_nan_sorts_last_and_is_not_dropped) {
  // Total order: +NaN after +inf, so it shifts the middle instead of being
  // skipped (the verdicts' median drops it, these do not).
  EXPECT_EQ(digest_median(std::vector<double>{kNan, 1, 2}), 2.0);
  EXPECT_EQ(median_value(std::vector<double>{kNan, 3, 1, 2}), 3.0);
  EXPECT_TRUE(std::isnan(*digest_median(std::vector<double>{1, kNan})));
}

}  // namespace
}  // namespace wendivalo::engine

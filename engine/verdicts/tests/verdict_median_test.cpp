/*
 * Checks the median on small literal lists, comparing exactly and expecting nullopt when no finite
 * value is left.
 */
#include "engine/verdicts/verdict_median.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/verdicts/tests/verdict_test_values.h"

namespace wendivalo::engine {
namespace {

TEST(verdict_median, drops_values_that_are_not_finite_and_means_the_two_middles) {
  struct Row {
    std::string_view what;
    std::vector<double> values;
    std::optional<double> want;
  };
  // The even row sorts to 1, 2, 3, 4 and gives (2 + 3) / 2 = 2.5. The row mixing NaN and
  // infinities keeps 2 and 1, hence 1.5.
  const Row rows[] = {
      {"empty", {}, std::nullopt},
      {"only non-finite", {kNan, kInf, -kInf}, std::nullopt},
      {"one", {7.5}, 7.5},
      {"odd, unsorted", {3.0, 2.8, 2.9}, 2.9},
      {"even", {4, 1, 3, 2}, 2.5},
      {"NaN and infinities dropped first", {kNan, 2.0, kInf, 1.0, -kInf}, 1.5},
      {"repeated values", {5, 5, 1, 5}, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(verdict_median(row.values), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine

#include "engine/verdicts/stats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "engine/verdicts/pit_loss.h"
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

namespace wendivalo::engine {
namespace {

// The median with a kept list for its copy, or worked on the values in place,
// is the median of a copy, for short lists on the stack and long ones, and
// the kept list serves list after list.
TEST(stats, the_upper_middle_with_a_kept_list_is_the_same) {
  std::vector<double> scratch;
  for (std::size_t n = 0; n <= 100; n += 7) {
    std::vector<double> values;
    for (std::size_t i = 0; i < n; ++i) values.push_back(static_cast<double>((i * 37) % 23) - 4.5);
    SCOPED_TRACE(n);
    const std::optional<double> want = median_value(values);
    EXPECT_EQ(median_value(values, scratch), want);
    std::vector<double> reordered = values;
    EXPECT_EQ(median_value_in_place(reordered), want);
  }

  PitLossSamples samples;
  for (int i = 0; i < 70; ++i) samples.stationary.push_back(i % 5 == 0 ? 0.0 : 20.0 + (i * 13) % 9);
  EXPECT_EQ(median_of_values(samples, scratch), median_of_values(samples));
  samples.stationary.resize(9);
  EXPECT_EQ(median_of_values(samples, scratch), median_of_values(samples));
}

}  // namespace
}  // namespace wendivalo::engine

/*
 * Checks which samples of one corner give a condition code, and that the codes come out in sample
 * order.
 */
#include "engine/guard/text/corner_condition_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace wendivalo::engine {
namespace {

using Codes = std::vector<std::uint8_t>;

TEST(collect_corner_condition_codes, filters_by_corner_range_and_kind) {
  const std::vector<CornerConditionSample> samples = {
      {7, 0.15, 0}, {7, 1.5, 1},   {7, 0.5, 2}, {7, 0.5, 3},
      {7, 0.5, 4},  {7, 0.5, 2},  // repeats kept
      {7, 1.51, 0}, {7, 0.149, 0}, {7, NAN, 0}, {7, 0.5, std::nullopt},
      {8, 0.5, 0},  {7, 0.5, 9},  // a kind outside 0..4 has no code
  };
  // Both ends of the range 0.15 to 1.5 count, and NaN is outside it. Kinds 0, 1, 2, 3, 4 give
  // codes 0, 1, 4, 3, 5.
  EXPECT_EQ(collect_corner_condition_codes(samples, 7, true), (Codes{0, 1, 4, 3, 5, 4}));
  EXPECT_EQ(collect_corner_condition_codes(samples, 7, false), Codes{});
  EXPECT_EQ(collect_corner_condition_codes(samples, 9, true), Codes{});
  EXPECT_EQ(collect_corner_condition_codes({}, 7, true), Codes{});
}

}  // namespace
}  // namespace wendivalo::engine

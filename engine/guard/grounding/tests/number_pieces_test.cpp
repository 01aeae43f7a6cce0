/*
 * Checks that split_numbers_next cuts text at a separator, passes over the leading pieces and
 * returns the numbers among the rest, dropping other pieces silently.
 */
#include "engine/guard/grounding/number_pieces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace wendivalo::engine {
namespace {

TEST(split_numbers_next, reads_the_pieces_after_the_skipped_ones) {
  struct Row {
    std::string text;
    char separator;
    std::size_t skip;
    std::vector<double> want;
  };
  // The skip counts pieces, numeric or not: in the tab row it is spent on "Rossi", so 1.2 stays.
  const Row rows[] = {
      {"1.5,soon,-2", ',', 0, {1.5, -2}},
      {"1.5,soon,-2", ',', 1, {-2}},
      {"Rossi\t1.2\t\t+3e1\t0x10\t 4\t", '\t', 1, {1.2, 30}},  // no hex, no blanks
      {"7", ',', 1, {}},
      {"", ',', 0, {}},
      {"INF;-Infinity", ';', 0, {INFINITY, -INFINITY}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(split_numbers_next(row.text, row.separator, row.skip), row.want);
  }
  // NaN is unequal even to itself, so a table row holding it would fail EXPECT_EQ.
  const std::vector<double> nan = split_numbers_next("x,NaN", ',', 0);
  ASSERT_EQ(nan.size(), 1u);
  EXPECT_TRUE(std::isnan(nan[0]));
}

}  // namespace
}  // namespace wendivalo::engine

#include "engine/guard/grounding/number_forms.h"

#include <gtest/gtest.h>

#include <string_view>

#include "engine/guard/grounding/tests/grounding_rows.h"

namespace wendivalo::engine {
namespace {

TEST(round_lap_times_to_tenths, rounds_times_with_two_or_more_decimals) {
  const GroundingRow rows[] = {
      {"1:23.456", "1:23.5"},
      {"1:59.96", "2:00.0"},  // the seconds carry into the minute
      {"9:59.99", "10:00.0"},
      {"1:05.04", "1:05.0"},  // seconds keep their leading zero
      {"12:34.567", "12:34.6"},
      {"11:23.45", "11:23.5"},
      {"best 1:23.45, then 1:24.06!", "best 1:23.5, then 1:24.1!"},
      {"T1:23.45", "T1:23.5"},
      // Left as written: one decimal or none, three minute digits, one second
      // digit, no point.
      {"1:23.4", "1:23.4"},
      {"1:23", "1:23"},
      {"111:23.45", "111:23.45"},
      {"1:2.345", "1:2.345"},
      {"1:234.5", "1:234.5"},
      {"", ""},
  };
  for (const GroundingRow& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(round_lap_times_to_tenths(row.text), row.want);
  }
}

TEST(normalize_number_text, takes_commas_between_digits_as_decimal_points) {
  const GroundingRow rows[] = {
      {"Gap 1,4 e caindo", "Gap 1.4 e caindo"},
      {"voltas 3,4 e 5", "voltas 3.4 e 5"},  // always decimal between digits
      {"P3, 4", "P3, 4"},
      {"3 ,5", "3 ,5"},
      {",5 e 5,", ",5 e 5,"},
      {"melhor 1:23,456", "melhor 1:23.5"},  // the comma goes first, then the time
  };
  for (const GroundingRow& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(normalize_number_text(row.text), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine

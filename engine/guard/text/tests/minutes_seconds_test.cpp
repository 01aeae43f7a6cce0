/*
 * Checks with a table that a minutes-and-seconds text becomes a count of seconds, or no value when
 * its form is wrong.
 */
#include "engine/guard/text/minutes_seconds.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace wendivalo::engine {
namespace {

TEST(parse_minutes_seconds, reads_both_sides_of_the_first_colon) {
  struct Row {
    std::string text;
    std::optional<double> want;
  };
  const Row rows[] = {{"1:35.3", 95.3}, {"1:35", 95},    {"2:05.125", 125.125},
                      {":35", {}},      {"1:35:00", {}}, {"95.3", {}},
                      {"1:", {}},       {"one:35", {}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const std::optional<double> got = parse_minutes_seconds(row.text);
    // Fatal, because a value in got alone would lead to reading an empty want below.
    ASSERT_EQ(got.has_value(), row.want.has_value());
    if (got) {
      EXPECT_DOUBLE_EQ(*got, *row.want);
    }
  }
}

}  // namespace
}  // namespace wendivalo::engine

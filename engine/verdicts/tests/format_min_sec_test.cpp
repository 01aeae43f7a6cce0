/*
 * Compares format_min_sec with the wanted text for times from 0 to just over an hour.
 */
#include "engine/verdicts/format_min_sec.h"

#include <gtest/gtest.h>

namespace wendivalo::engine {
namespace {

TEST(format_min_sec, writes_minutes_and_tenths_rounded_before_the_split) {
  struct Row {
    double seconds;
    std::string_view want;
  };
  // 59.95 rounds to 60.0 first, giving "1:00.0" and not "0:60.0". Minutes never become hours:
  // 3725.25 gives "62:05.3".
  const Row rows[] = {
      {65.3, "1:05.3"},  {600, "10:00.0"},   {59.04, "0:59.0"},    {5, "0:05.0"},
      {0, "0:00.0"},     {0.04, "0:00.0"},   {119.96, "2:00.0"},   {59.95, "1:00.0"},
      {59.94, "0:59.9"}, {92.45, "1:32.5"},  {3600, "60:00.0"},    {3725.25, "62:05.3"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.seconds);
    EXPECT_EQ(format_min_sec(row.seconds), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine

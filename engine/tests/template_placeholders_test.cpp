/*
 * Checks that distances get one comma at most, before the last three digits, even for millions.
 */
#include "engine/features/template_placeholders.h"

#include <gtest/gtest.h>

namespace wendivalo::engine {
namespace {

TEST(format_meters_text, groups_only_the_last_three_digits) {
  struct Row {
    std::uint32_t metres;
    const char* want;
  };
  // For 1001 the remainder 1 must be padded to "001"; 1234567 splits into 1234 and 567. The last
  // row is the largest 32-bit value.
  const Row rows[] = {
      {0, "0 meters"},          {950, "950 meters"},         {999, "999 meters"},
      {1000, "1,000 meters"},   {1001, "1,001 meters"},      {12005, "12,005 meters"},
      {1234567, "1234,567 meters"}, {4294967295u, "4294967,295 meters"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.metres);
    EXPECT_EQ(format_meters_text(row.metres), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine

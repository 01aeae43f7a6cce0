#include "engine/features/template_placeholders.h"

#include <gtest/gtest.h>

namespace wendivalo::engine {
namespace {

TEST(format_meters_text, groups_only_the_last_three_digits) {
  struct Row {
    std::uint32_t metres;
    const char* want;
  };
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

using Map = std::map<std::string, std::string>;

TEST(template_placeholders, both_variants_over_one_table_of_templates) {
  const Facts facts{{"gap_ahead", "1.2"}, {"driver ahead", "Kim"}, {"lap", "7"}};
  const std::map<std::string, std::string, std::less<>> values{{"gap_ahead", "1.2"},
                                                               {"lap", "7"}};
  struct Row {
    const char* templ;
    Map split;   // template_split_at_brace
    Map values;  // template_placeholder_values
  };
  const Row rows[] = {
      {"no placeholders here", {}, {}},
      // Text before the first '{' never counts, even with a '}' in it.
      {"lap} then {lap}", {{"lap", "7"}}, {{"lap", "7"}}},
      // An unclosed placeholder at the end gives nothing.
      {"gap {gap_ahead", {}, {}},
      // A name with a blank is looked up as written by one and skipped by the other.
      {"{driver ahead} leads", {{"driver ahead", "Kim"}}, {}},
      // A missing value: absent from one, empty in the other.
      {"{gap_behind} and {gap_ahead}", {{"gap_ahead", "1.2"}},
       {{"gap_ahead", "1.2"}, {"gap_behind", ""}}},
      // Named twice: one entry; empty braces are no name.
      {"{lap} {lap} {}", {{"lap", "7"}}, {{"lap", "7"}}},
      // Nested opening braces: each piece runs to the next '{'.
      {"{{lap}", {{"lap", "7"}}, {{"lap", "7"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.templ);
    EXPECT_EQ(template_split_at_brace(row.templ, facts), row.split);
    EXPECT_EQ(template_placeholder_values(row.templ, values), row.values);
  }
}

}  // namespace
}  // namespace wendivalo::engine

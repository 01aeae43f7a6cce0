/*
 * Holds numeric fact values to a range chosen by their key, one value at a time and then through
 * the sweep that erases failing facts from a map and returns their keys.
 */
#include "engine/guard/claims/fact_implausible.h"

#include <gtest/gtest.h>

#include "engine/verdicts/fact_templates.h"

namespace wendivalo::engine {
namespace {

// Limits are inclusive: 60 passes and 60.1 does not. Blanks around a number are ignored, so " 61"
// is still flagged. Text that is not a number passes, "12,5" included, but nan and inf are
// flagged.
TEST(fact_value_implausible, flags_numbers_outside_a_keys_range_only) {
  const struct {
    const char *key, *value;
    bool keep;
  } rows[] = {
      {"air_c", "60", true},           {"air_c", "60.1", false},
      {"air_c", "-30", true},          {"air_c", "warm", true},
      {"air_c", "nan", false},         {"air_c", "inf", false},
      {"oil_c", "300", false},         {"track_c", "-21", false},
      {"front_brake_c", "1600", true}, {"run_rear_psi", "10.9", false},
      {"rr_kpa", "401", false},        {"fuel_race_l", "700", true},
      {"wet_pct", "101", false},       {"class_place", "0", false},
      {"place", "200", true},          {"front_left_tyre_c", "251", false},
      {"hottest_tyre_c", "-30", true}, {"gap_ahead", "-999", true},
      {"tyre_c", "999", true},         {"air_c", "", true},
      {"air_c", " 61\t", false},       {"air_c", " 60 ", true},
      {"fuel_l", "12,5", true},        {"front_tyre_c", "-31", false},
  };
  for (const auto& row : rows)
    EXPECT_EQ(fact_value_implausible(row.key, row.value), !row.keep) << row.key << "=" << row.value;
}

TEST(digest_map_entries_to_facts, removes_the_implausible_facts_and_names_them) {
  Facts facts{{"air_c", "300"}, {"oil_c", "text"}, {"gap_ahead", "1.2"}, {"place", "0"}};
  std::vector<std::string> removed = digest_map_entries_to_facts(facts);
  // Sorted so that the test does not depend on the order in which keys are returned.
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ(removed, (std::vector<std::string>{"air_c", "place"}));
  EXPECT_EQ(facts, (Facts{{"oil_c", "text"}, {"gap_ahead", "1.2"}}));
}

}  // namespace
}  // namespace wendivalo::engine

/*
 * Tables of gap texts go through fact_number_below and then facts_in_fight, which reads the gap
 * ahead and the gap behind. Gaps are kept as text, so the rows mix values on the limit with text
 * that is no number.
 */
#include "engine/records/facts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace wendivalo::engine {
namespace {

TEST(fact_number_below, only_a_whole_number_strictly_below_the_limit) {
  struct Row {
    std::optional<std::string> gap_ahead;
    double limit;
    bool want;
  };
  const Row rows[] = {
      {"1.49", 1.5, true},   {"1.5", 1.5, false},  {"-0.3", 1.5, true},  {"0.99", 1.0, true},
      {"1.0", 1.0, false},   {"1.2 ", 1.5, false}, {" 1.2", 1.5, false}, {"1.2 s", 1.5, false},
      {"close", 1.5, false}, {"", 1.5, false},     {"nan", 1.5, false},  {std::nullopt, 1.5, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.gap_ahead.value_or("(absent)"));
    Facts facts{{"gap_behind", "0.1"}};  // another key never answers for this one
    // The empty text is stored and the absent one is not, so the two rows cover an unreadable
    // value and a missing key.
    if (row.gap_ahead) facts["gap_ahead"] = *row.gap_ahead;
    EXPECT_EQ(fact_number_below(facts, "gap_ahead", row.limit), row.want);
  }
}

TEST(facts_in_fight, a_car_within_1_5_s_ahead_or_else_behind) {
  struct Row {
    std::optional<std::string> ahead, behind;
    bool want;
  };
  // An unreadable gap ahead leaves the gap behind to decide: "gap" with 0.9 is a fight. A negative
  // gap is below the limit too, so -0.2 ahead counts although 9 behind does not.
  const Row rows[] = {
      {"2.0", "1.4", true},         {"1.5", std::nullopt, false},        {"gap", "0.9", true},
      {"1.49", std::nullopt, true}, {std::nullopt, "1.5", false},        {"-0.2", "9", true},
      {"nan", "nan", false},        {std::nullopt, std::nullopt, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.ahead.value_or("-") + " / " + row.behind.value_or("-"));
    Facts facts;
    if (row.ahead) facts["gap_ahead"] = *row.ahead;
    if (row.behind) facts["gap_behind"] = *row.behind;
    EXPECT_EQ(facts_in_fight(facts), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine

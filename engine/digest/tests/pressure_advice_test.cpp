/*
 * Checks the advice sentence built from a direction fact and a part name, including what is said
 * when the direction is missing.
 */
#include "engine/digest/pressure_advice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace wendivalo::engine {
namespace {

TEST(car_pressure_advice_words, words_the_way_and_keeps_the_change_as_a_placeholder) {
  struct Row {
    std::optional<std::string_view> way;
    std::string_view want;
  };
  // Only the exact word "down" gives the "over" sentence. Other values, even "Down" or an empty
  // one, fall to "under"; an absent fact gives the short form.
  const Row rows[] = {
      {"down", "fronts about {psi_front_change} psi over the middle, take that out cold"},
      {"up", "fronts about {psi_front_change} psi under the middle, add that cold"},
      {"Down", "fronts about {psi_front_change} psi under the middle, add that cold"},
      {"", "fronts about {psi_front_change} psi under the middle, add that cold"},
      {std::nullopt, "fronts in it"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.way.value_or("(missing)"));
    // The 0.8 must not show up in the result, which carries the key in braces for a later fill.
    Facts facts{{"psi_front_change", "0.8"}};
    if (row.way) facts.emplace("psi_front_way", *row.way);
    EXPECT_EQ(car_pressure_advice_words(facts, "psi_front_change", "psi_front_way", "fronts"),
              row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine

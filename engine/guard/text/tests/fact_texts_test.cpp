/*
 * Checks how fact values become lower-case name forms and how keys become display texts. Name
 * forms come one at a time from a walker that holds its own position, so a helper drains it into a
 * vector for comparison. Dash texts come as one list, in step with the keys.
 */
#include "engine/guard/text/fact_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::engine {
namespace {

using Texts = std::vector<std::string>;

Texts name_forms(std::vector<std::string_view> keys, const Facts& facts) {
  FactNameForms forms = guard_fact_name_forms(keys, facts);
  // Order matters in the comparison: a line comes first, then its last word.
  Texts got;
  while (std::optional<std::string> form = fact_name_form_next(forms)) got.push_back(*form);
  EXPECT_EQ(fact_name_form_next(forms), std::nullopt);  // stays at the end
  return got;
}

TEST(guard_fact_name_forms, gives_each_line_and_its_last_word_lowered) {
  struct Row {
    std::string_view drivers;
    Texts want;
  };
  // Both forms need at least two characters. "Jo Ó" gives the whole line but not "ó", and "Luca Di
  // " keeps its trailing blanks in the line form only.
  const Row rows[] = {
      {"Ana de Souza\nLi", {"ana de souza", "souza", "li", "li"}},
      {"Ana SOUZA\r\nX", {"ana souza", "souza"}},  // "\r" dropped; "x" too short
      {"ÉMILE\n", {"émile", "émile"}},             // accents lowered in full
      {"Jo Ó", {"jo ó"}},                          // "ó" is one character, two bytes
      {"Ø\nLuca Di  ", {"luca di  ", "di"}},       // "ø" is two bytes but one character
      {"", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.drivers);
    const Facts facts{{"drivers", std::string(row.drivers)}};
    EXPECT_EQ(name_forms({"drivers"}, facts), row.want);
  }
}

TEST(guard_fact_name_forms, walks_the_keys_in_order_and_skips_missing_ones) {
  const Facts facts{{"corners", "Eau Rouge"}, {"drivers", "Li"}};
  EXPECT_EQ(name_forms({"let_by", "corners", "drivers"}, facts),
            (Texts{"eau rouge", "rouge", "li", "li"}));
  EXPECT_EQ(name_forms({"let_by"}, facts), Texts{});
  EXPECT_EQ(name_forms({}, facts), Texts{});
}

TEST(guard_fact_value_or_dash, gives_one_text_per_key) {
  const Facts facts{{"gap_ahead", "1.4"}, {"note", ""}};
  // A repeated key gets its value again, a missing one gets "-", and a present but empty one stays
  // empty.
  const std::vector<std::string_view> keys{"gap_ahead", "fuel_laps", "note", "gap_ahead"};
  EXPECT_EQ(guard_fact_value_or_dash(keys, facts),
            (std::vector<std::string_view>{"1.4", "-", "", "1.4"}));
  EXPECT_TRUE(guard_fact_value_or_dash({}, facts).empty());
}

}  // namespace
}  // namespace wendivalo::engine

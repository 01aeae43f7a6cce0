/*
 * Tests the clause splitter and two filters that remove clauses too bare to say anything. The
 * filters edit the list in place and keep the order of what stays.
 */
#include "engine/guard/claims/claim_clause_filters.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::engine {
namespace {

using Views = std::vector<std::string_view>;

TEST(split_clauses_trimmed, trims_and_drops_empty_pieces) {
  // A comma cuts when a space follows, so the decimal "1,4" stays whole. Trimming also covers the
  // no-break and ideographic spaces.
  EXPECT_EQ(split_clauses_trimmed(" Yes, , box this lap "), (Views{"Yes", "box this lap"}));
  EXPECT_EQ(split_clauses_trimmed("gap 1,4, push"), (Views{"gap 1,4", "push"}));
  EXPECT_EQ(split_clauses_trimmed("a, \u00A0b\u3000"), (Views{"a", "b"}));
  EXPECT_TRUE(split_clauses_trimmed("").empty());
  EXPECT_TRUE(split_clauses_trimmed(" , ").empty());
}

TEST(drop_bare_yes_no_clauses, removes_only_a_clause_that_is_a_yes_or_no) {
  std::vector<std::string> clauses{"Yes",      "box this lap", " NÃO ",        "of course",
                                   "yes, box", "Nope.",        "claro que sim"};
  drop_bare_yes_no_clauses(clauses);
  EXPECT_EQ(clauses,
            (std::vector<std::string>{"box this lap", "yes, box", "Nope.", "claro que sim"}));

  // The same filter has to work on views as well as on owned strings.
  Views views = split_clauses_trimmed("Yes, box this lap");
  drop_bare_yes_no_clauses(views);
  EXPECT_EQ(views, (Views{"box this lap"}));
}

TEST(drop_bare_fuel_word_clauses, removes_short_clauses_with_a_fuel_word) {
  // The star matches by beginning, so "combust*" finds "combustível"; plain "fuel" must be a whole
  // word, which spares "refuel". Two words still go ("energy ok"), three stay ("fuel is fine").
  const std::string_view fuel[] = {"fuel", "combust*"};
  const std::string_view energy[] = {"energy"};
  Views clauses{"Fuel", "energy ok", "fuel is fine", "combustível", "refuel", "box now"};
  drop_bare_fuel_word_clauses(clauses, fuel, energy);
  EXPECT_EQ(clauses, (Views{"fuel is fine", "refuel", "box now"}));
}

}  // namespace
}  // namespace wendivalo::engine

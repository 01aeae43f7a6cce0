/*
 * Runs tables of spoken clauses through the predicates that judge talk of driver aids, causes such
 * as traffic or pace, setup changes in a close fight and later braking in the wet. Where a
 * predicate has a claims_lower_ twin, the twin gets the lower-cased text and has to give the same
 * answer, so a change to one of the pair has to be made in both. The expected answer is true when
 * the clause is to be cut.
 */
#include "engine/guard/claims/car/aid_claims.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/unicode.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

TEST(claims_aid_mechanism_words, the_aid_is_looked_for_in_the_whole_line) {
  struct Row {
    const char* clause;
    const char* context;
    bool cut;
  };
  // The aid may stand in the context alone, as with "Traction control is set well", but naming it
  // is not enough: the last row has it in the context and still expects false. In "the absolute
  // best" the letters "abs" open a longer word and do not count.
  const Row rows[] = {
      {"The TC holds the rear on exit", "The TC holds the rear on exit", true},
      {"it holds the rear on exit", "it holds the rear on exit", false},
      {"it lets the car rotate", "Traction control is set well; it lets the car rotate", true},
      {"o balanço segura a traseira", "o balanço segura a traseira", true},
      {"it holds the rear", "the bias, it holds the rear", true},
      {"the absolute best holds", "the absolute best holds", false},
      {"it lets the car rotate", "the traction control", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.clause) + " / " + row.context);
    EXPECT_EQ(claims_aid_mechanism_words(row.clause, row.context), row.cut);
    EXPECT_EQ(
        claims_lower_aid_mechanism_words(base::to_lower(row.clause), base::to_lower(row.context)),
        row.cut);
    const std::string context(row.context);
    const bool ascii = std::all_of(context.begin(), context.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // This holds in one direction only: a clause that is cut needs an open line check, while an
    // open line may still hold no cut clause. The row with "balanço" is left out here because its
    // bytes go above 0x7F.
    if (row.cut && ascii) EXPECT_TRUE(claims_lower_line_may_explain(base::to_lower(context)));
  }
}

TEST(claims_lower_line_may_explain, closed_only_when_no_clause_can_explain) {
  EXPECT_TRUE(claims_lower_line_may_explain("push, the tc holds the rear"));
  // Cause words open the line without an aid being named, so the check serves both kinds of claim.
  EXPECT_TRUE(claims_lower_line_may_explain("we were stuck in traffic, sorry"));
  EXPECT_TRUE(claims_lower_line_may_explain("the pace is there, keep going"));
  EXPECT_FALSE(claims_lower_line_may_explain("it holds the rear on exit"));  // no aid named
  EXPECT_FALSE(claims_lower_line_may_explain("the tc is fine, push"));
}

TEST(claims_cause_words, traffic_always_and_pace_only_without_a_number) {
  struct Row {
    const char* clause;
    bool cut;
  };
  // A placeholder counts as a number just as digits do, so "by {best_delta}" and "by 0.2" both
  // spare the pace clause. Traffic is cut even with "2 laps" in it.
  const Row rows[] = {
      {"We were stuck in traffic", true},
      {"stuck in traffic for 2 laps", true},
      {"Preso no tráfego", true},
      {"the pace is there", true},
      {"the pace is there by {best_delta}", false},
      {"pace is good by 0.2", false},
      {"O ritmo tá aí", true},
      {"the pace is strong", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.clause);
    EXPECT_EQ(claims_cause_words(row.clause), row.cut);
    EXPECT_EQ(claims_lower_cause_words(base::to_lower(row.clause)), row.cut);
  }
}

TEST(claims_tc_change_in_fight, a_click_asked_for_within_one_and_a_half_seconds) {
  struct Row {
    const char* gap_ahead;  // "" for no fact
    const char* gap_behind;
    const char* sentence;
    bool cut;
  };
  // The limit is strict and one close gap is enough: 1.5 ahead with 1.49 behind is true, 1.5 on
  // both sides is false. "1.2 s" and "nan" are not taken as gaps.
  const Row rows[] = {
      {"1.4", "", "one click more TC", true},
      {"1.5", "1.49", "one click more TC", true},
      {"1.5", "1.5", "one click more TC", false},
      {"0.9", "", "bias forward one step", true},
      {"0.9", "", "Keep pushing", false},
      {"2.0", "", "one click more TC", false},
      {"1.2 s", "", "one click more TC", false},
      {"nan", "", "one click more TC", false},
      {"0.9", "", "balanço de freio um passo para a frente", true},
      {"0.9", "", "brake balance one step forward", false},
      {"0.9", "", "ABS down", true},
      {"0.9", "", "TC is fine", false},
      {"0.9", "", "match the pace, then up", false},  // "tc" and "abs" only inside words
      {"0.9", "", "traction control up", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.gap_ahead) + " / " + row.gap_behind + " / " + row.sentence);
    Facts facts;
    // An empty column leaves the key out, so the row tests a missing fact and not an empty one.
    if (*row.gap_ahead != '\0') facts["gap_ahead"] = row.gap_ahead;
    if (*row.gap_behind != '\0') facts["gap_behind"] = row.gap_behind;
    EXPECT_EQ(claims_tc_change_in_fight(row.sentence, facts), row.cut);
    EXPECT_EQ(claims_lower_tc_change_in_fight(base::to_lower(row.sentence), facts), row.cut);
  }
}

TEST(claims_tc_change_in_fight, its_switch_turns_it_off) {
  // The sentence is one the table above cuts at 1.4, and 0.5 is closer still, so the false result
  // comes from the switch.
  const InstalledSwitches switches{{"sk.traction_help", false}};
  EXPECT_FALSE(claims_tc_change_in_fight("one click more TC", Facts{{"gap_ahead", "0.5"}}));
  EXPECT_FALSE(claims_lower_tc_change_in_fight("one click more tc", Facts{{"gap_ahead", "0.5"}}));
}

TEST(claims_brake_later_wet, later_braking_goes_only_on_a_wet_track) {
  // Wetness is read from a corner's name, not a yes or no flag, and an unrelated fact such as
  // gap_ahead does not stand in for it.
  const Facts wet{{"wet_corner", "Harbour Hairpin"}};
  EXPECT_TRUE(claims_brake_later_wet("brake later into the hairpin", wet));
  EXPECT_FALSE(claims_brake_later_wet("brake earlier into the hairpin", wet));
  EXPECT_FALSE(claims_brake_later_wet("brake later into the hairpin", Facts{}));
  EXPECT_FALSE(claims_brake_later_wet("brake later into the hairpin", Facts{{"gap_ahead", "1"}}));
}

}  // namespace
}  // namespace wendivalo::engine

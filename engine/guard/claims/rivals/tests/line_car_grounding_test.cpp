/*
 * Grounds a line's talk of cars in the race facts: driver names become placeholders, and a gap
 * placeholder moves to the delta or side its clause speaks of. The work goes clause by clause, so
 * a side word in one clause does not touch a name in the next, and names are matched as whole
 * words. A text comes back rewritten or unchanged, or as nothing when a claim in it is rejected.
 */
#include "engine/guard/claims/rivals/line_car_grounding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

const PhraseBook& english() { return phrase_book_for(false); }

struct GroundingCase {
  std::string_view text;
  std::optional<std::string> grounded;
};

void expect_grounded(const Facts& facts, const std::vector<GroundingCase>& cases) {
  for (const GroundingCase& c : cases)
    EXPECT_EQ(claims_ground_line(c.text, facts, english()), c.grounded) << c.text;
}

TEST(claims_line_clauses, cuts_at_marks_before_white_space_and_at_joiners) {
  using Clauses = std::vector<std::string_view>;
  // The comma after the placeholder has a space behind it and cuts; the one in "1,2" does not, so
  // a decimal comma stays whole.
  EXPECT_EQ(claims_line_clauses("Gap {gap_ahead}, 1,2 down"),
            (Clauses{"Gap {gap_ahead}", "1,2 down"}));
  // The joiners "and" and Portuguese "e" cut too and vanish with the spaces around them, and the
  // closing full stop is dropped.
  EXPECT_EQ(claims_line_clauses("Push.Now! 1.2 and falling e  caindo."),
            (Clauses{"Push.Now", "1.2", "falling", "caindo"}));
  EXPECT_EQ(claims_line_clauses("Go,\u00a0go"), (Clauses{"Go", "go"}));  // no-break space cuts
  EXPECT_TRUE(claims_line_clauses(" , . ; ").empty());
  EXPECT_TRUE(claims_line_clauses("").empty());
}

TEST(claims_text_has_name_word, matches_whole_name_words_and_possessives) {
  EXPECT_TRUE(claims_text_has_name_word(false, "pass Vidrel now", "Vidrel"));
  EXPECT_FALSE(claims_text_has_name_word(false, "pass Vidrelo now", "Vidrel"));
  EXPECT_FALSE(claims_text_has_name_word(false, "pass vidrel now", "Vidrel"));
  EXPECT_FALSE(claims_text_has_name_word(false, "Vidrel's pace", "Vidrel"));
  EXPECT_TRUE(claims_text_has_name_word(true, "Vidrel's pace", "Vidrel"));
  EXPECT_TRUE(claims_text_has_name_word(false, "O'Dare-Lin 3", "O'Dare-Lin"));
  EXPECT_FALSE(claims_text_has_name_word(true, "anything", ""));
}

TEST(claims_ground_line, leaves_texts_without_claims_as_they_are) {
  expect_grounded({},
                  {{"", ""}, {" , . ", " , . "}, {"Push now, good job.", "Push now, good job."}});
}

// "Sector two {best_delta_ahead}" compares with nothing and is rejected; the same text with
// "quicker" after it stands.
TEST(claims_ground_line, rejects_a_best_delta_said_without_a_comparison) {
  const Facts facts = {{"best_delta_ahead", "0.3"}};
  expect_grounded(
      facts, {
                 {"You are {best_delta_ahead} per lap", "You are {best_delta_ahead} per lap"},
                 {"{best_delta_ahead} faster", "{best_delta_ahead} faster"},
                 {"Your best is {best_delta_behind} off", "Your best is {best_delta_behind} off"},
                 {"{best_delta_behind} off {best_lap}", std::nullopt},
                 {"Fine. Sector two {best_delta_ahead}", std::nullopt},
                 {"Sector two {best_delta_ahead} quicker", "Sector two {best_delta_ahead} quicker"},
             });
  // Without the switch "per lap" no longer carries the delta, while "faster" still does.
  const InstalledSwitches off{{"s3.ground_by_meaning", false}};
  expect_grounded(facts, {{"You are {best_delta_ahead} per lap", std::nullopt},
                          {"{best_delta_ahead} faster", "{best_delta_ahead} faster"}});
}

TEST(claims_ground_line, names_the_car_behind_after_a_pass) {
  // A car just passed is now the one behind, so Vidrel gives way to the driver_behind placeholder
  // although that fact names Souza.
  const Facts facts = {{"driver_behind", "Ana Souza"}, {"drivers", "Lee Jonas\nEdvin Vidrel"}};
  expect_grounded(facts, {{"Passed Vidrel, good", "Passed {driver_behind}, good"},
                          {"Passed Edvin Vidrel", "Passed {driver_behind}"},
                          // A sector clause is left as it is.
                          {"Passed Vidrel in sector two", "Passed Vidrel in sector two"}});
  // Without a driver_behind fact the placeholder would stand for nobody, so the name stays.
  expect_grounded({{"drivers", "Edvin Vidrel"}}, {{"Passed Vidrel", "Passed Vidrel"}});
}

TEST(claims_ground_line, names_the_car_ahead_or_behind_next_to_a_side_word_or_gap) {
  // First name, surname and full name each lead to the placeholder, but a two-letter first name
  // such as Al below does not.
  const Facts facts = {{"driver_ahead", "Ivo Marskell"}, {"driver_behind", "Edvin Vidrel"}};
  expect_grounded(
      facts,
      {
          {"Ivo is 0.8 ahead", "{driver_ahead} is 0.8 ahead"},
          {"Vidrel's 1.2 behind", "{driver_behind}'s 1.2 behind"},
          {"Gap {gap_ahead} to Ivo Marskell", "Gap {gap_ahead} to {driver_ahead}"},
          {"Vidrel is quick", "Vidrel is quick"},  // no side word, no gap
          {"Defend from Vidrel, Vidrel is close", "Defend from {driver_behind}, Vidrel is close"},
      });
  expect_grounded({{"driver_ahead", "Al Marskell"}}, {{"Al is 0.8 ahead", "Al is 0.8 ahead"}});
  const InstalledSwitches off{{"w2.possessive_names", false}};
  expect_grounded(facts, {{"Vidrel's 1.2 behind", "Vidrel's 1.2 behind"}});
}

TEST(claims_ground_line, turns_gaps_into_the_deltas_and_sides_they_stand_for) {
  // Gap and best delta are both 0.4, so the number fits either; "quicker" speaks of pace and picks
  // the delta.
  const Facts deltas = {{"gap_ahead", "0.4"}, {"best_delta_ahead", "0.4"}};
  expect_grounded(deltas, {{"{gap_ahead} quicker than him", "{best_delta_ahead} quicker than him"},
                           {"{gap_ahead} to go", "{gap_ahead} to go"}});
  // With 1.2 on both sides the car named in the clause picks the gap, and a clause naming neither
  // car keeps its own.
  const Facts gaps = {{"gap_ahead", "1.2"}, {"gap_behind", "1.2"}};
  expect_grounded(
      gaps, {{"{driver_behind} sits {gap_ahead} back", "{driver_behind} sits {gap_behind} back"},
             {"{driver_ahead} sits {gap_behind} up", "{driver_ahead} sits {gap_ahead} up"},
             {"Both at {gap_ahead}", "Both at {gap_ahead}"}});
}

TEST(claims_ground_line, rewrites_a_repeated_clause_at_each_occurrence_in_turn) {
  const Facts facts = {{"driver_ahead", "Ivo Marskell"}};
  // Both clauses have the same text, and each must be replaced, not just the first one found.
  expect_grounded(
      facts, {{"Marskell ahead. Marskell ahead", "{driver_ahead} ahead. {driver_ahead} ahead"}});
}

}  // namespace
}  // namespace wendivalo::engine

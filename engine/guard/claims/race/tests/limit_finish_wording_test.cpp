/*
 * Feeds sentences to four checks on race claims and compares the verdict, or for the lap renaming
 * the rewritten text. The checks read their evidence from a small set of facts, and two of them
 * use a phrase book for the language. Near misses sit beside the hits in the tables, so a looser
 * match fails here.
 */
#include "engine/guard/claims/race/limit_finish_wording.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/claims/tests/phrase_books.h"

namespace wendivalo::engine {
namespace {

TEST(claims_tc_limit_said, cut_only_when_tc_is_below_its_top) {
  InstalledSwitches on{{"ptt.read_the_data", true}};
  // With tc 6 of 11 a claim of being at the limit is false and gets cut; at 11 of 11 it is true
  // and stays.
  const Facts below{{"tc", "6"}, {"tc_max", "11"}};
  const Facts at_top{{"tc", "11"}, {"tc_max", "11"}};
  struct Row {
    std::string_view sentence;
    const Facts* facts;
    bool cut;
  };
  const Row rows[] = {
      {"TC is at its limit", &below, true},
      {"TC is not at its limit", &below, false},
      {"the rear is at its limit", &below, false},
      {"Traction control maxed", &below, true},
      {"TC's at the top", &below, true},
      {"O controle de tração está no limite", &below, true},
      {"etc at the limit", &below, false},
      {"TC is at its limit", &at_top, false},
      {"TC is at its limit", nullptr, false},
  };
  // Stands in for the row with a null pointer: without tc facts nothing can be disproved, so
  // nothing is cut.
  const Facts none;
  for (const Row& row : rows)
    EXPECT_EQ(claims_tc_limit_said(row.sentence, row.facts ? *row.facts : none), row.cut)
        << row.sentence;

  // Installed while `on` is still alive, so the result also depends on the later value being the
  // one in force.
  InstalledSwitches off{{"ptt.read_the_data", false}};
  EXPECT_FALSE(claims_tc_limit_said("TC is at its limit", below));
}

TEST(claims_last_lap_as_previous, renames_only_the_lap_just_done) {
  struct Row {
    const PhraseBook* book;
    std::string_view text;
    std::string_view want;
  };
  // Praise after "Last lap" shows that the lap is over, so it is renamed; "bring it home" speaks
  // of the final lap and must stay.
  const Row rows[] = {
      {&kEn, "Your last lap was clean.", "Your last lap was clean."},
      {&kEn, "Last lap, good job.", "Previous lap, good job."},
      {&kEn, "Last lap, bring it home.", "Last lap, bring it home."},
      {&kEn, "Gap is 1.2. Last lap, good job!", "Gap is 1.2. Previous lap, good job!"},
      {&kPt, "Última volta limpa.", "Volta passada limpa."},
      {&kPt, "Última volta, traz pra casa.", "Última volta, traz pra casa."},
  };
  for (const Row& row : rows) EXPECT_EQ(claims_last_lap_as_previous(row.text, *row.book), row.want);
}

TEST(claims_corner_time_as_rival, needs_corner_gain_and_rival_in_one_clause) {
  // One car per line, name and gap parted by a tab. The line ends are mixed and the last is
  // absent, so Costa is found only if the reader copes with both.
  const Facts facts{{"field_gaps", "Ana Varnell\t-1.2\r\nBo Li\t2.0\nCosta\t3.1"}};
  struct Row {
    std::string_view text;
    bool cut;
  };
  const Row rows[] = {
      {"Varnell gains 0.2 in {corner_name}.", true},
      {"Varnell gains 0.2 in turn 4.", false},
      {"Varnell is close. You gain 0.2 in {corner_name}.", false},
      {"You're faster than Costa in {corner_name}", true},
      {"Li gains 0.2 in {corner_name}", false},       // under three characters
      {"Varnells gain 0.2 in {corner_name}", false},  // whole words only
  };
  for (const Row& row : rows)
    EXPECT_EQ(claims_corner_time_as_rival(row.text, facts, kEn), row.cut) << row.text;
  EXPECT_FALSE(claims_corner_time_as_rival("Varnell gains 0.2 in {corner_name}", {}, kEn));
}

TEST(claims_mentions_finish, until_the_flag_is_not_the_finish) {
  EXPECT_FALSE(claims_mentions_finish("push to the chequered flag", kEn));
  EXPECT_TRUE(claims_mentions_finish("chequered flag, good race", kEn));
  EXPECT_TRUE(claims_mentions_finish("You started {start_class_place}, keep going", kEn));
  EXPECT_FALSE(claims_mentions_finish("Keep pushing", kEn));
}

}  // namespace
}  // namespace wendivalo::engine

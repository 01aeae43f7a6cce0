/*
 * Runs short clauses through the checks that decide whether a piece of advice is cut, using the
 * English phrase book and small hand-made facts. Most checks judge a clause by itself or against
 * the facts passed in. The tail check also depends on the clauses before it, through a context
 * handed from call to call. The rival checks build on the class order, which is read from the
 * driver's own place and the rows of the field.
 */
#include "engine/guard/claims/clause_cut_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/claims/tests/phrase_books.h"

namespace wendivalo::engine {
namespace {

struct Case {
  std::string_view clause;
  bool cut;
};

TEST(clause_cut_checks, phrase_checks_cut_what_their_lists_say) {
  // An empty clause counts as a fight call and is cut, so a caller that wants to keep one has to
  // test for it first.
  for (const Case& c : {Case{"Attack into turn 1", true}, Case{"let him by", true},
                        Case{"Defend the inside", true}, Case{"gap 1.2", false}, Case{"", true}})
    EXPECT_EQ(advice_says_fight_call(en, c.clause), c.cut) << c.clause;
  EXPECT_TRUE(advice_says_listed_phrase(en.damage, "Front DAMAGE is light"));
  EXPECT_FALSE(advice_says_listed_phrase(en.car_fine, "car feels loose"));
  EXPECT_TRUE(advice_says_phrase_without_other(en.defend, en.opening, "defend now"));
  EXPECT_FALSE(advice_says_phrase_without_other(en.defend, en.opening, "defend, gap opening"));
  // The second phrase alone is not enough: the first must be there and the other absent.
  EXPECT_FALSE(advice_says_phrase_without_other(en.defend, en.opening, "gap opening"));
}

TEST(advice_says_position_word, exact_placeholder_or_lower_cased_word) {
  // The placeholder must match letter for letter, while the words are compared in lower case, "Ç"
  // included. A place written as "P3" is not a position word.
  for (const Case& c :
       {Case{"{class_place} now", true}, Case{"Posição mantida", true}, Case{"POSITION held", true},
        Case{"{CLASS_PLACE}", false}, Case{"P3", false}})
    EXPECT_EQ(advice_says_position_word(c.clause), c.cut) << c.clause;
}

TEST(advice_is_filler, whole_items_or_several_word_items_and_more) {
  // An item of several words also counts when more words follow it, but only at a word boundary,
  // so "Keep pushingmate" stays. A single word such as "Focus" has to be the whole clause, or
  // "Focus on the exit" would be lost.
  for (const Case& c : {Case{"Keep pushing!", true}, Case{"Keep pushing mate", true},
                        Case{"Keep pushingmate", false}, Case{"Focus on the exit", false},
                        Case{"Focus.", true}, Case{"Stay sharp?", false}})
    EXPECT_EQ(advice_is_filler(en, c.clause), c.cut) << c.clause;
  {
    // The braces end this set of switches before the next one is installed.
    InstalledSwitches levels{{"ra.levels", true}};
    EXPECT_TRUE(advice_is_filler(en, "Unlucky."));
  }
  InstalledSwitches no_levels{{"ra.levels", false}};
  EXPECT_FALSE(advice_is_filler(en, "Unlucky."));
}

TEST(advice_attack_without_evidence, trend_then_a_named_passing_spot) {
  // The "\r" at the end of the first corner line must not become part of the name, or "attack at
  // Lesmo 1" below would find no spot.
  Facts facts{{"corners", "Lesmo 1\r\nAscari"}, {"next_spot", "Pit"}};
  auto cut = [&](std::optional<std::string_view> trend, std::string_view clause) {
    return advice_attack_without_evidence(en.attack, trend, facts, clause);
  };
  EXPECT_FALSE(cut("opening", "keep it clean"));
  // An "opening" trend cuts the attack even though Ascari is a known corner: the trend is judged
  // before the spot.
  EXPECT_TRUE(cut("opening", "attack into Ascari"));
  EXPECT_FALSE(cut("closing", "attack now"));
  // Another trend text, or none: only a named spot backs the call.
  EXPECT_FALSE(cut("Opening", "attack into ascari"));
  EXPECT_FALSE(cut(std::nullopt, "attack at Lesmo 1"));
  EXPECT_TRUE(cut(std::nullopt, "attack now"));
  EXPECT_TRUE(cut(std::nullopt, "attack at the pit"));  // three characters never count
  // The lambda holds the facts by reference, so the next call already sees this spot.
  facts["passing_spots"] = "Variante del Rettifilo";
  EXPECT_FALSE(cut(std::nullopt, "attack into variante del rettifilo"));
}

TEST(advice_stale_fight_part, a_number_with_a_side_a_fight_call_or_catch_wording) {
  // A number and a side are needed together: "gap 1.2" has no side and "ahead of traffic" no
  // number, so both stay. The empty clause is cut, as it is by the fight call check.
  for (const Case& c :
       {Case{"1.2 ahead", true}, Case{"gap 1.2", false}, Case{"ahead of traffic", false},
        Case{"hold him", true}, Case{"he's pulling away.", true}, Case{"", true}})
    EXPECT_EQ(advice_stale_fight_part(en, c.clause), c.cut) << c.clause;
}

TEST(driver_ahead_in_class, reads_the_first_row_that_places_the_surname) {
  struct Row {
    std::string_view class_place;
    std::string_view field_gaps;
    std::string_view surname;
    std::uint8_t want;
  };
  // The fields of a row are split by tabs, with the name first and the class place fourth. From
  // place 5, a rival in 3 is ahead and one in 7 is behind, and fields after the fourth are
  // ignored. A leading plus in the driver's own place is accepted; a minus or an empty place
  // leaves the side unknown.
  const Row rows[] = {
      {"5", "Ana Souza\t1.2\tx\t3", "Souza", kCarAhead},
      {"5", "Ana Souza\t1.2\tx\t5", "Souza", kCarBehind},
      {"5", "Ana Souza\t1.2\tx\t7\tmore", "Souza", kCarBehind},
      // Too few fields, or a fourth that is no place, and a later row decides.
      {"5", "Ana Souza\t1.2\t3\nAna Souza\t1.2\tx\t2", "Souza", kCarAhead},
      {"5", "Ana Souza\t1.2\tx\t-2\nAna Souza\t1.2\tx\t9", "Souza", kCarBehind},
      {"5", "Ana Souza\t1.2\tx", "Souza", kCarSideUnknown},
      {"5", "Ana Souza\t1.2\tx\t3", "souza", kCarSideUnknown},  // letter case counts
      {"+5", "Ana Souza \t1.2\tx\t3", "Souza", kCarAhead},
      {"-5", "Ana Souza\t1.2\tx\t3", "Souza", kCarSideUnknown},
      {"", "Ana Souza\t1.2\tx\t3", "Souza", kCarSideUnknown},
  };
  for (const Row& row : rows) {
    Facts facts{{"class_place", std::string(row.class_place)},
                {"field_gaps", std::string(row.field_gaps)}};
    EXPECT_EQ(driver_ahead_in_class(row.surname, facts), row.want) << row.field_gaps;
  }
  EXPECT_EQ(driver_ahead_in_class("Souza", Facts{{"class_place", "5"}}), kCarSideUnknown);
}

TEST(advice_rival_on_wrong_side, cuts_a_side_the_live_order_contradicts) {
  // The driver is fifth, so Souza in 3 is ahead and Lima in 7 is behind.
  const Facts facts{{"class_place", "5"},
                    {"field_gaps", "Ana Souza\t1.2\tx\t3\nBruno Lima\t-0.8\tx\t7"}};
  const std::vector<std::string_view> surnames{"Souza", "Lima"};
  // Only a side that contradicts the order is cut. "you're ahead of Souza" puts Souza behind,
  // which place 3 denies, so it goes. A name outside the list, or a listed one with no side,
  // leaves nothing to contradict.
  for (const Case& c : {Case{"Souza is ahead", false}, Case{"Souza is behind", true},
                        Case{"SOUZA right behind you", true},
                        Case{"you're ahead of Souza", true},  // the side turns over
                        Case{"you're behind Souza", false}, Case{"Lima in front", true},
                        Case{"Lima is faster, behind", false}, Case{"passed Lima, ahead", false},
                        Case{"Silva is behind", false}, Case{"Souza again", false},
                        Case{"Souza-Lima behind", false}, Case{"", true}})
    EXPECT_EQ(advice_rival_on_wrong_side(en, surnames, facts, c.clause), c.cut) << c.clause;
  // The sentence loses only its wrong clause, and what is left gets a capital first letter.
  EXPECT_EQ(advice_rival_side_clauses("Souza is behind, push on.", en, surnames, facts),
            "Push on.");
  EXPECT_EQ(advice_rival_side_clauses("SOUZA is behind, push on.", en, surnames, facts),
            "Push on.");
  EXPECT_EQ(advice_rival_side_clauses("Silva is behind, push on.", en, surnames, facts),
            "Silva is behind, push on.");
}

TEST(answer_clause_tail_check, cuts_the_tail_of_a_flagged_clause_until_one_speaks_of_the_car) {
  const std::vector<std::string> corners{"lesmo"};
  auto flags = [](std::string_view clause) { return clause.find("X") != std::string_view::npos; };
  auto run = [&](bool clause_tails, std::vector<std::string_view> clauses) {
    // One context serves all clauses of a run, because it carries the open chain from one clause
    // to the next; a fresh one for each run starts with no chain.
    ClauseTailContext context{.clause_tails = clause_tails, .corner_names = corners};
    std::vector<bool> cut;
    for (std::string_view clause : clauses)
      cut.push_back(answer_clause_tail_check(context, flags, clause));
    return cut;
  };
  // "X" opens the chain and takes the next clause with it. The tyre clause closes it, so the same
  // words about the pits are kept the second time.
  EXPECT_EQ(run(true, {"he is X", "he is in the pits", "tyres look good", "he is in the pits"}),
            (std::vector<bool>{true, true, false, false}));
  // The car words match whole: neither "cars" nor the "abs" in "absolutely" closes the chain.
  EXPECT_EQ(run(true, {"X", "the cars behind", "absolutely", "the car is fine"}),
            (std::vector<bool>{true, true, true, false}));
  // A flagged clause opens the chain again after it was closed. A corner name, "ABS" and the
  // Portuguese word for damage each close it, in any letter case.
  EXPECT_EQ(run(true, {"X", "through Lesmo", "X", "ABS on", "X", "danos leves"}),
            (std::vector<bool>{true, false, true, false, true, false}));
  // With clause tails off, speaking of the car does not close the chain, so everything after the
  // flagged clause goes.
  EXPECT_EQ(run(false, {"X", "tyres look good", "tyres look good"}),
            (std::vector<bool>{true, true, true}));
  // An empty clause leaves the chain as it was.
  EXPECT_EQ(run(true, {"", "he is in the pits"}), (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace wendivalo::engine

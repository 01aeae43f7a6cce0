/*
 * Follows corner references from the tab-separated fact lines to the corners a sentence names. A
 * fix line becomes a name, the lower-case names it may be matched by, and its fixes; the list puts
 * these first and adds the other corners behind a switch. Sentences are then answered with
 * positions in that list, so its order is part of the result. The kept variants must give the same
 * answers as the plain functions while reusing earlier work, and the driver surnames are tested
 * the same way.
 */
#include "engine/guard/claims/corner_references.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/claims/tests/corner_facts_fixture.h"

namespace wendivalo::engine {
namespace {

using Names = std::vector<std::string>;
using Fixes = std::vector<CornerFixKind>;
using Positions = std::vector<std::size_t>;

TEST(claims_corner_fix_line, reads_name_turn_names_and_fixes) {
  // Set off because the switch adds plural turn names, which would change each numbered row below.
  InstalledSwitches plain{{"ptt.read_the_data", false}};
  struct Row {
    std::string line;
    CornerFix want;
  };
  // A range gives names for both of its ends, 18 and 19 for Farol. When one end is no number the
  // other still counts, but a range that runs backwards or reaches a huge number gives no turn
  // names at all. Fix words that are not known exactly, such as "late_apex", "Exit" or " exit"
  // with its space, are dropped without losing the corner.
  const Row rows[] = {
      {"Harbour Hairpin\t1\tbrake_later,exit",
       {"Harbour Hairpin",
        {"harbour hairpin", "curva 1", "turn 1", "t1"},
        {CornerFixKind::brake_later, CornerFixKind::exit}}},
      {"Farol\t18-19\tsmoother,late_apex",
       {"Farol",
        {"farol", "curva 18", "turn 18", "t18", "curva 19", "turn 19", "t19"},
        {CornerFixKind::smoother}}},
      {"A\tx-5\t", {"A", {"a", "curva 5", "turn 5", "t5"}, {}}},
      {"B\t7-x\t", {"B", {"b", "curva 7", "turn 7", "t7"}, {}}},
      {"C\t9-4\texit", {"C", {"c"}, {CornerFixKind::exit}}},
      {"C\t+3\tExit, exit", {"C", {"c", "curva 3", "turn 3", "t3"}, {}}},  // exact words only
      {"Curva del Faro 4", {"Curva del Faro 4", {"curva del faro 4", "faro 4"}, {}}},
      {"D\t2\tbrake_earlier\textra\tmore",
       {"D", {"d", "curva 2", "turn 2", "t2"}, {CornerFixKind::brake_earlier}}},
      {"\t\t", {"", {}, {}}},  // a guide corner without a name is named by nothing
      {"E\t1-4000000000\t", {"E", {"e"}, {}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(claims_corner_fix_line(row.line), row.want);
  }
}

TEST(claims_corner_fix_line, adds_plural_turn_names_when_reading_the_data) {
  InstalledSwitches on{{"ptt.read_the_data", true}};
  // The comparison includes order: the plurals come after the singular names, and "t1" has none.
  EXPECT_EQ(claims_corner_fix_line("Harbour Hairpin\t1\tbrake_later,exit").match_names,
            (Names{"harbour hairpin", "curva 1", "turn 1", "t1", "curvas 1", "turns 1"}));
}

TEST(claims_corner_match_names, drops_generic_words_for_a_second_name) {
  struct Row {
    std::string name;
    Names want;
  };
  // The second name is what remains once generic words are dropped, joined by single spaces, and
  // it is added only if it differs from the full name. "Curva del Faro" gives "faro", while
  // "Chicane Curva" has nothing left and keeps one name. A no-break space separates words like a
  // plain one.
  const Row rows[] = {
      {"Curva del Faro", {"curva del faro", "faro"}},
      {"Variante Nord", {"variante nord", "nord"}},
      {"Variante della  Roggia", {"variante della  roggia", "roggia"}},
      {"Moinho", {"moinho"}},
      {"Curva", {"curva"}},
      {"Chicane Curva", {"chicane curva"}},
      {"Junção", {"junção"}},
      {"", {}},
      {"  ", {}},
      // No generic word: a second name only where the spacing was not single.
      {"Eau Rouge", {"eau rouge"}},
      {"Eau  Rouge", {"eau  rouge", "eau rouge"}},
      {"Eau\tRouge", {"eau\trouge", "eau rouge"}},
      {" Eau Rouge", {" eau rouge", "eau rouge"}},
      {"Eau Rouge ", {"eau rouge ", "eau rouge"}},
      {"Eau\u00A0Rouge", {"eau\u00A0rouge", "eau rouge"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(claims_corner_match_names(row.name), row.want);
  }
}

TEST(claims_corner_fix_list, follows_the_fixes_with_the_other_corners) {
  InstalledSwitches on{{"nr.speak_recheck", true}};
  const std::vector<CornerFix> list = claims_corner_fix_list(testing::corner_facts_fixture());
  // The twenty guide corners come first, then the two spoken forms of the numbered Lesmo pair. The
  // other lines of the corners fact are known names or turn numbers starting with T.
  ASSERT_EQ(list.size(), testing::kFixtureCorners.size() + 2);
  EXPECT_EQ(list[0].fixes, (Fixes{CornerFixKind::brake_later, CornerFixKind::exit}));
  EXPECT_EQ(list[3].name, "Moinho");
  // The nameless corner keeps its slot, because the number in a placeholder is a position in this
  // list plus one.
  EXPECT_EQ(list[4].name, "");
  EXPECT_TRUE(list[4].match_names.empty());
  EXPECT_EQ(list[14].fixes, Fixes{CornerFixKind::smoother});
  // Only the numbered pair is no corner of the fixes.
  EXPECT_EQ(list[20].name, "Lesmo 1 e 2");
  EXPECT_EQ(list[21].name, "Lesmo 1 and 2");
  EXPECT_TRUE(list[21].fixes.empty());
}

TEST(claims_corner_fix_list, skips_short_t_and_known_corner_lines) {
  InstalledSwitches on{{"nr.speak_recheck", true}};
  // "Bus" is too short, and "harbour hairpin" is known already whatever its letter case. Line ends
  // of "\r\n" are trimmed. Known means known from the fixes: "Ponte" stands twice among the other
  // corners and is added twice.
  const Facts facts{{"corner_fixes", "Harbour Hairpin\t1\tbrake_later\r"},
                    {"corners", "T1\nTurn 3\nBus\nharbour hairpin\nPonte\r\nÉclu\nPonte"}};
  std::vector<std::string> names;
  for (const CornerFix& corner : claims_corner_fix_list(facts)) names.push_back(corner.name);
  EXPECT_EQ(names, (Names{"Harbour Hairpin", "Ponte", "Éclu", "Ponte"}));
}

TEST(claims_corner_fix_list, needs_the_fixes_and_the_switch_for_the_other_corners) {
  const Facts corners_only{{"corners", "Ponte\nMoinho"}};
  const Facts empty_fixes{{"corner_fixes", ""}, {"corners", "Ponte\nMoinho"}};
  const Facts both{{"corner_fixes", "Farol\t18-19\tsmoother"}, {"corners", "Ponte"}};
  {
    InstalledSwitches on{{"nr.speak_recheck", true}};
    // Without fixes there is no list, even with the switch on; an empty fact counts the same as a
    // missing one.
    EXPECT_TRUE(claims_corner_fix_list(corners_only).empty());
    EXPECT_TRUE(claims_corner_fix_list(empty_fixes).empty());
    EXPECT_EQ(claims_corner_fix_list(both).size(), 2u);
  }
  InstalledSwitches off{{"nr.speak_recheck", false}};
  EXPECT_EQ(claims_corner_fix_list(both).size(), 1u);
}

TEST(claims_corner_fix_list_kept, builds_again_only_when_its_facts_change) {
  InstalledSwitches on{{"nr.speak_recheck", true}};
  Facts facts = testing::corner_facts_fixture();
  const auto first = claims_corner_fix_list_kept(facts);
  EXPECT_EQ(*first, claims_corner_fix_list(facts));
  facts["gap_ahead"] = "1.2";
  // Compares the pointers, not the contents: a fact the list is not built from must hand back the
  // very same list.
  EXPECT_EQ(claims_corner_fix_list_kept(facts), first);
  facts["corner_fixes"] = "Moinho\t8\texit";
  const auto changed = claims_corner_fix_list_kept(facts);
  // The old list is still held by "first", so the new one cannot land at its address and pass for
  // it.
  EXPECT_NE(changed, first);
  EXPECT_EQ(changed->front().fixes, Fixes{CornerFixKind::exit});
  facts.erase("corner_fixes");
  // Losing the fact must empty the answer, not leave the last list standing.
  EXPECT_TRUE(claims_corner_fix_list_kept(facts)->empty());
}

TEST(claims_corners_named, by_word_bounded_names_then_placeholders) {
  InstalledSwitches on{{"nr.speak_recheck", true}};
  const std::vector<CornerFix> list = claims_corner_fix_list(testing::corner_facts_fixture());
  struct Row {
    std::string text;
    Positions want;
  };
  // Names are searched before placeholders, so "{corner_3_delta} ali, no Moinho" gives 3 and then
  // 2, although the placeholder comes first in the text. A corner named twice is given once, as
  // with "Turn 1" and "Harbour Hairpin". Word bounds keep "turn 1" out of "turn 10", and "Moinho"
  // out of "Moinhos". The placeholder for corner 13 gives nothing, although the list has a corner
  // at position 12.
  const Row rows[] = {
      {"Brake later into turn 10.", {6}},
      {"T10 is where it goes.", {6}},
      {"Turn 1, then the Harbour Hairpin again.", {0}},
      {"Freia mais tarde na curva 18, no Farol.", {14}},
      {"Nord e Moinho.", {2, 3}},
      {"Você perde {corner_3_delta} ali, no Moinho.", {3, 2}},
      {"You lose {corner_5_loss} there.", {4}},
      {"You lose {corner_13_loss} there.", {}},
      {"{Corner_3_loss} is not a placeholder.", {}},
      {"Moinhos e Farolete.", {}},
      {"Freia na JUNÇÃO.", {12}},
      {"A volta toda foi boa.", {}},
      {"Lesmo 1 and 2 went well.", {5, 21}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(claims_corners_named(row.text, list), row.want);
  }
}

// Kept per list and text: three lists asked in turns, each answer is the
// list's own.
TEST(claims_corners_named_kept, answers_for_the_list_given) {
  InstalledSwitches on{{"nr.speak_recheck", true}};
  Facts facts = testing::corner_facts_fixture();
  const auto full = claims_corner_fix_list_kept(facts);
  facts["corner_fixes"] = "Moinho\t8\texit";
  // Without the corners fact this list holds Moinho alone, at position 0 instead of 3.
  facts.erase("corners");
  const auto one = claims_corner_fix_list_kept(facts);
  // Equal contents in another object, so an answer kept for one list is also asked for through its
  // twin.
  const auto copy = std::make_shared<const std::vector<CornerFix>>(*full);
  const std::string texts[] = {"Nord e Moinho.", "Turn 8 again.", "Freia no Farol.", "{corner_1_loss}"};
  // The second pass asks again for what the first may have kept, after other lists have come in
  // between.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& list : {full, one, copy, one, full}) {
      for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(claims_corners_named_kept(text, list), claims_corners_named(text, *list));
      }
    }
  }
  // The same text gives positions 2 and 3 in the full list but 0 in the short one, so an answer
  // kept by text alone would be wrong here.
  EXPECT_NE(claims_corners_named_kept("Nord e Moinho.", full),
            claims_corners_named_kept("Nord e Moinho.", one));
}

TEST(claims_collect_named_items, takes_the_last_word_of_each_line) {
  const std::string drivers = "Ana Souza\nRui Lima\r\nMax Ng\n  Lucas  Ferreira \n\nJo";
  // Surnames shorter than three letters are left out unless the caller lowers the least count, so
  // "Ng" and "Jo" appear only with 2. Blank lines and stray spaces add no names.
  EXPECT_EQ(claims_collect_named_items(drivers), (Names{"souza", "lima", "ferreira"}));
  EXPECT_EQ(claims_collect_named_items(drivers, 2),
            (Names{"souza", "lima", "ng", "ferreira", "jo"}));
  EXPECT_EQ(claims_collect_named_items("Léa ÉBÉ"), Names{"ébé"});
  EXPECT_TRUE(claims_collect_named_items("").empty());
}

// Kept per least count: asked in turns with several counts and with names
// that change or come in another order, each answer is the one made fresh.
TEST(claims_named_items_kept, follows_the_drivers_and_the_least_count) {
  // The third entry has the drivers of the second in another order, and the result must follow
  // that order.
  const std::string fields[] = {"Ana Souza\nMax Ng",         "Ana Souza\nMax Ng\nLéa ÉBÉ",
                                "Léa ÉBÉ\nAna Souza\r\nMax Ng", "Max Ng\nAna Souza\r",
                                "",                           "Jo"};
  for (int pass = 0; pass < 2; ++pass) {
    for (const std::string& drivers : fields) {
      // No surname here reaches nine letters, so an empty result has to be kept correctly too.
      for (const std::size_t least : {3u, 2u, 1u, 5u, 9u}) {
        SCOPED_TRACE(drivers + " / " + std::to_string(least));
        EXPECT_EQ(*claims_named_items_kept(drivers, least),
                  claims_collect_named_items(drivers, least));
      }
    }
  }
  const auto kept = claims_named_items_kept("Ana Souza\nMax Ng");
  // Unchanged names must return the same kept object, not just an equal one.
  EXPECT_EQ(claims_named_items_kept("Ana Souza\nMax Ng"), kept);
  EXPECT_EQ(*kept, Names{"souza"});
}

}  // namespace
}  // namespace wendivalo::engine

/*
 * Checks the table of rivals built from the tab-separated field_gaps fact, and the search for
 * those rivals in a text. A line of the fact becomes a row, and role facts add their numbers to
 * the row of the driver who holds the role. Mentions then pair a position in the text with a row
 * index, so they only make sense against the table they were searched with. Ordinal places are
 * found from the text alone.
 */
#include "engine/guard/claims/rivals/rival_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using Numbers = std::vector<RivalNumber>;
using Mentions = std::vector<RivalMention>;

// name, gap, gap2, place, last, best, then columns 6 to 14 (sectors 12 to 14).
const Facts kGapField{{"field_gaps",
                       "Ana Souza\t1.4\t0.9\t3\t-1.5\t91.8\tx\t\t\t\t\t\t-0.2\t0.1\tz\r\n"
                       "Rui Kessick\t2.5\t\t1\n"
                       "Solo\n"},
                      {"driver_ahead", "Ana Souza"},
                      {"leader_driver", "Ana Souza"},
                      {"leader_gap", "-1.4"},
                      {"leader_gain", "0.3"},
                      {"leader_pace", "0.5"},
                      {"leader_lap", "1:31.5"},
                      {"podium_driver", "Ana Souza"},
                      {"podium_gain", "bad"}};

// Each expected number is a column and its value. Cells that do not parse, such as "x" and "z",
// leave no entry, and neither does podium_gain "bad". The leader's gain, pace and lap become 17,
// 18 and 19, with the lap "1:31.5" read as 60 + 31.5 = 91.5.
TEST(claims_rival_table, rows_columns_and_role_numbers) {
  const std::vector<RivalNumbers> table = claims_rival_table(kGapField);
  // Stops the test here if rows are absent, because the indexing below would run past the end of
  // the vector.
  ASSERT_EQ(table.size(), 3u);
  const RivalNumbers& ana = table[0];
  EXPECT_EQ(ana.name, "Ana Souza");
  EXPECT_TRUE(ana.near);
  EXPECT_EQ(ana.place, "3");
  EXPECT_EQ(ana.last_lap, -1.5);
  EXPECT_EQ(ana.best_lap, 91.8);
  EXPECT_EQ(ana.sector_gaps[0], -0.2);
  EXPECT_EQ(ana.sector_gaps[1], 0.1);
  EXPECT_EQ(ana.sector_gaps[2], std::nullopt);
  // Near: no column 1 and no role gap; columns absolute, role facts signed.
  EXPECT_EQ(ana.numbers, (Numbers{{2, 0.9},
                                  {3, 3},
                                  {4, 1.5},
                                  {5, 91.8},
                                  {12, 0.2},
                                  {13, 0.1},
                                  {17, 0.3},
                                  {18, 0.5},
                                  {19, 91.5}}));

  // Rui is not the car ahead, so column 1 is kept. His empty second gap is left out instead of
  // being read as zero.
  EXPECT_FALSE(table[1].near);
  EXPECT_EQ(table[1].numbers, (Numbers{{1, 2.5}, {3, 1}}));
  EXPECT_EQ(table[1].last_lap, std::nullopt);

  // A line holding just a name still makes a row, which keeps the row indexes in step with the
  // lines.
  EXPECT_EQ(table[2].name, "Solo");
  EXPECT_EQ(table[2].place, "");
  EXPECT_TRUE(table[2].numbers.empty());

  // The switch removes only the role numbers 17 to 19; the numbers from the columns stay.
  const InstalledSwitches off{{"s3.rival_race_math", false}};
  EXPECT_EQ(claims_rival_table(kGapField)[0].numbers,
            (Numbers{{2, 0.9}, {3, 3}, {4, 1.5}, {5, 91.8}, {12, 0.2}, {13, 0.1}}));
}

TEST(claims_rival_table, without_field_gaps_is_empty) {
  EXPECT_TRUE(claims_rival_table({}).empty());
  EXPECT_TRUE(claims_rival_table({{"driver_ahead", "Ana"}}).empty());
}

TEST(claims_rival_table_kept, built_again_only_when_its_facts_change) {
  Facts facts = kGapField;
  const auto first = claims_rival_table_kept(facts);
  facts["gap_ahead"] = "1.0";  // a fact the table does not read
  EXPECT_EQ(claims_rival_table_kept(facts), first);
  facts["leader_pace"] = "0.7";
  const auto second = claims_rival_table_kept(facts);
  EXPECT_NE(second, first);
  // Index 7 follows from the order 2, 3, 4, 5, 12, 13, 17, 18, so it is the leader's pace.
  EXPECT_EQ(second->at(0).numbers.at(7), (RivalNumber{18, 0.7}));
  {
    // The facts are unchanged here, so the kept table has to notice the switch as well: nine
    // numbers less the three role numbers leave six.
    const InstalledSwitches off{{"s3.rival_race_math", false}};
    EXPECT_EQ(claims_rival_table_kept(facts)->at(0).numbers.size(), 6u);
  }
  // Losing the fact must give an empty table, not the previous one, and the result can still be
  // dereferenced.
  facts.erase("field_gaps");
  EXPECT_TRUE(claims_rival_table_kept(facts)->empty());
}

TEST(claims_rival_mentions, names_are_bounded_by_letters_only) {
  const Facts facts{{"field_gaps",
                     "Rui Kessick\t1\t1\t4\nAnabel Souza\t1\t1\t5\nAnabel Lima\nBob Tan\n"
                     "Carla Dias\nJo Ng\n"}};
  const std::vector<RivalNumbers> table = claims_rival_table(facts);
  struct Row {
    std::string_view text;
    Mentions want;
  };
  // One name can be mentioned more than once: "Rui Kessick" gives the full name at 0 and the
  // surname at 4, and the second "Kessick" starts at 18. A digit does not bound a name as a letter
  // does, so "Kessick2" matches and "Kessickson" does not.
  const Row rows[] = {
      {"Kessickson is close", {}},
      {"Kessick's pace", {{0, 0}}},
      {"Kessick2 now", {{0, 0}}},
      {"Rui Kessick, then Kessick", {{0, 0}, {4, 0}, {18, 0}}},
      {"Carla is quick", {{0, 4}}},  // a first name only she has
      {"Anabel is quick", {}},       // shared by two
      {"Bob is quick", {}},          // too short
      {"Ng and Jo", {}},             // needles under 3 characters
      {"Tan", {{0, 3}}},
  };
  for (const Row& row : rows)
    EXPECT_EQ(claims_rival_mentions(table, facts, row.text), row.want) << row.text;
  const InstalledSwitches off{{"s3.ground_by_meaning", false}};
  EXPECT_TRUE(claims_rival_mentions(table, facts, "Carla is quick").empty());
}

TEST(claims_rival_mentions, labels_leaders_places_and_ordinals) {
  const Facts facts{{"field_gaps",
                     "Rui Kessick\t1\t1\t1\nAna Souza\t1\t1\t3\nLia Reis\t1\t1\t3\n"
                     "Ivo Prado\t1\t1\t1\n"},
                    {"class_leaders", "GT3\tAna Souza\nLMP2 Ivo Prado\nHyper\tNobody"}};
  const std::vector<RivalNumbers> table = claims_rival_table(facts);
  struct Row {
    std::string_view text;
    Mentions want;
  };
  // A class label points to that class's leader, so "GT3" at 4 gives row 1. The word "leaders" at
  // 8 gives the rows in place 1, which are 0 and 3. Cars sharing a place are all reported, as "P3"
  // shows with rows 1 and 2.
  const Row rows[] = {
      {"The GT3 leaders", {{4, 1}, {8, 0}, {8, 3}}},
      {"O LÍDER", {{2, 0}, {2, 3}}},
      {"P3 ahead", {{0, 1}, {0, 2}}},
      {"(P1)", {{1, 0}, {1, 3}}},
      {"AP3 5P3 p3 P", {}},
      {"P33", {}},
      {"passou o terceiro", {{9, 1}, {9, 2}}},
      {"o terceiro setor", {}},
  };
  for (const Row& row : rows)
    EXPECT_EQ(claims_rival_mentions(table, facts, row.text), row.want) << row.text;
  const InstalledSwitches off{{"s3.ground_by_meaning", false}};
  EXPECT_TRUE(claims_rival_mentions(table, facts, "passou o terceiro").empty());
}

TEST(claims_ordinal_places, after_an_article_and_not_counting_things) {
  struct Row {
    std::string_view text;
    std::vector<OrdinalPlace> want;
  };
  // Positions are byte offsets: in "Pelo Sétimo, the tenth!" the é takes two bytes, so "tenth"
  // starts at 18, not 17. An article has to come before the ordinal, and a counted noun after it
  // cancels the place.
  const Row rows[] = {
      {"chegar em segundo", {}},
      {"chegar o segundo", {{9, "2"}}},
      {"o segundo setor", {}},
      {"the third lap was good", {}},
      {"primeiro lugar", {}},
      {"Pelo Sétimo, the tenth!", {{5, "7"}, {18, "10"}}},
      {"ao décimo-terceiro", {{3, "10"}}},
  };
  for (const Row& row : rows) EXPECT_EQ(claims_ordinal_places(row.text), row.want) << row.text;
}

}  // namespace
}  // namespace wendivalo::engine

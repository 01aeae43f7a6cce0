/*
 * Checks which pieces of the facts count as labels, meaning names whose digits are no measured
 * values, and how they are cut from a line before its numbers are judged. label_texts_of_facts()
 * collects them, text_without_labels() removes them along with sector and corner numbers, and the
 * corner helpers decide whether a run such as "T3-5" holds a given number. Some results depend on
 * the switch s3.ground_by_meaning.
 */
#include "engine/guard/grounding/label_texts.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/text/spoken_numbers.h"

namespace wendivalo::engine {
namespace {

using Views = std::vector<std::string_view>;

TEST(label_texts_of_facts, longest_first_in_the_order_found) {
  // "Hypercar" has no digit and is left out. A driver gives only a number standing alone at the
  // end: "Ana Souza 4" gives "4", "Beto7" and "Caio Reis x" give nothing. "GT3" and "#12" are
  // equally long and keep the order found.
  const Facts facts{{"classes", "GT3\nHypercar\nLMP2"},
                    {"car_numbers", "#12\r\n#7"},
                    {"drivers", "Ana Souza 4\nRui Lima\nBeto7\nCaio Reis x\n"}};
  EXPECT_EQ(label_texts_of_facts(facts), (Views{"LMP2", "GT3", "#12", "#7", "4"}));
  const Facts corners{{"track_turns", "Turn 1"}, {"corners", "Turn 10\nT3-5 Esses"}};
  EXPECT_EQ(label_texts_of_facts(corners), (Views{"T3-5 Esses", "Turn 10", "Turn 1"}));
  // With the switch off, driver numbers are no labels, so "4" drops out.
  const InstalledSwitches off{{"s3.ground_by_meaning", false}};
  EXPECT_EQ(label_texts_of_facts(facts), (Views{"LMP2", "GT3", "#12", "#7"}));
}

TEST(text_without_labels, takes_out_names_and_label_numbers) {
  struct Row {
    std::string_view text;
    Facts facts;
    std::string_view want;
  };
  // Longest first matters in the second row: cutting "Turn 1" first would leave the "0" of "Turn
  // 10" behind as a number. Spaces around a cut label stay.
  const Row rows[] = {
      {"Best GT3 is 1:40.2", {{"classes", "GT3"}}, "Best  is 1:40.2"},
      {"Turn 10 then Turn 1", {{"corners", "Turn 1\nTurn 10"}}, " then "},
      {"Yellow in sector 2", {{"sector_no", "2"}}, "Yellow in sector "},
      {"Yellow in sector 2", {{"sector_no", "3"}}, "Yellow in sector 2"},
      {"Yellow in sector 2", {}, "Yellow in sector 2"},
      {"Yellows in S1 and 2", {{"local_yellow_sectors", "1, 2"}}, "Yellows in S1 and "},
      {"Lost 1.2 in sector 2", {{"sector_gap_no", "2"}}, "Lost 1.2 in sector "},
      {"Turn 4 is slippery", {{"corners", "T3-5"}}, "Turn  is slippery"},
      {"Turn 6 is slippery", {{"corners", "T3-5"}}, "Turn 6 is slippery"},
      {"Turn4 is slippery", {{"corners", "T3-5"}}, "Turn4 is slippery"},
      {"Curva 5 outra vez", {{"corners", "T5 Ascari"}}, "Curva  outra vez"},
      // The "s" of "he's" or "that's" is no sector: the number stays.
      {"He's 2 behind", {{"sector_no", "2"}}, "He's 2 behind"},
      {"That's 2 laps completed", {{"sector_gap_no", "2"}}, "That's 2 laps completed"},
      {"Lost 0.3 in s 2", {{"sector_no", "2"}}, "Lost 0.3 in s "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(text_without_labels(row.text, row.facts), row.want);
  }
  // A line whose only number was a label now says no number, while a lap time beside a class name
  // still counts.
  EXPECT_FALSE(text_says_number(text_without_labels("Yellow in sector 2", {{"sector_no", "2"}})));
  EXPECT_TRUE(text_says_number(text_without_labels("Best GT3 is 1:40.2", {{"classes", "GT3"}})));
  const InstalledSwitches off{{"s3.ground_by_meaning", false}};
  EXPECT_EQ(
      text_without_labels("Yellow in sector 2, GT3", {{"sector_no", "2"}, {"classes", "GT3"}}),
      "Yellow in sector 2, ");
}

TEST(corner_range_covers, reads_one_corner_or_a_run) {
  EXPECT_TRUE(corner_range_covers("T5", 5));
  EXPECT_FALSE(corner_range_covers("T5", 4));
  // Both ends of a run belong to it.
  for (std::uint32_t n : {3u, 4u, 5u}) EXPECT_TRUE(corner_range_covers("T3-5 Esses", n));
  EXPECT_FALSE(corner_range_covers("T3-5 Esses", 6));
  EXPECT_FALSE(corner_range_covers("T5-x", 5));
  EXPECT_FALSE(corner_range_covers("Turn 5", 5));
  EXPECT_FALSE(corner_range_covers("t5", 5));
  // Each line of the fact is tried, with "\r\n" as a line end too: 8 lies inside "T7-9".
  EXPECT_TRUE(corners_fact_covers({{"corners", "T1\r\nT7-9"}}, 8));
  EXPECT_FALSE(corners_fact_covers({}, 1));
}

}  // namespace
}  // namespace wendivalo::engine

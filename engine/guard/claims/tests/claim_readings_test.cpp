/*
 * Checks the small readers that turn fact strings and clause text into numbers, flags and side
 * codes. Facts map text to text, so numbers arrive as strings and are parsed on reading. A number
 * or lap time that cannot be read whole gives no value instead of zero, so callers can tell
 * "unknown" from "none".
 */
#include "engine/guard/claims/claim_readings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace wendivalo::engine {
namespace {

// The entire string has to be a finite number: a leading space or the word "inf" is refused.
TEST(claim_fact_number, reads_commas_as_points_and_nothing_else) {
  const Facts facts{{"a", "1,4"}, {"b", "-2.5e1"}, {"c", "inf"}, {"d", " 1"},
                    {"e", ""},    {"f", "1,2,3"},  {"g", "+.5"}};
  EXPECT_EQ(claim_fact_number(facts, "a"), 1.4);
  // Exponents are read: -2.5 times 10 is -25.
  EXPECT_EQ(claim_fact_number(facts, "b"), -25.0);
  EXPECT_EQ(claim_fact_number(facts, "c"), std::nullopt);
  EXPECT_EQ(claim_fact_number(facts, "d"), std::nullopt);
  EXPECT_EQ(claim_fact_number(facts, "e"), std::nullopt);
  // With commas as points this is "1.2.3"; the part left over after 1.2 rejects the whole.
  EXPECT_EQ(claim_fact_number(facts, "f"), std::nullopt);
  EXPECT_EQ(claim_fact_number(facts, "g"), 0.5);
  EXPECT_EQ(claim_fact_number(facts, "missing"), std::nullopt);
}

// The two checks are independent: a severity of "heavy" is heavy without counting as any damage,
// and two dented panels are the reverse.
TEST(claim_damage_readings, heavy_damage_and_any_damage) {
  struct Row {
    Facts facts;
    bool heavy;
    bool any;
  };
  // The rows sit on the limits: 2 dented panels are not heavy but 3 are, and 29,9 percent is not
  // but 30 is.
  const Row rows[] = {
      {{}, false, false},
      {{{"dented_panels", "2"}}, false, true},
      {{{"dented_panels", "3"}}, true, true},
      {{{"dented_panels", "0"}}, false, false},
      {{{"impact_severity", "Heavy"}}, false, false},
      {{{"impact_severity", "heavy"}}, true, false},
      {{{"tyre_flat", "no"}}, true, true},  // the key alone counts
      {{{"heavy_hit", ""}}, true, false},
      {{{"badly_dented", "1"}}, true, true},
      {{{"repair_why", "unsafe"}}, true, false},
      {{{"repair_verdict", "box"}}, true, false},
      {{{"repair_verdict", "stay"}}, false, false},
      {{{"f1_part_pct", "29,9"}}, false, false},
      {{{"f1_part_pct", "30"}}, true, false},
      {{{"f1_part", "front wing"}}, false, true},
      {{{"dents_now", "0,5"}}, false, true},
      {{{"suspension_pct", "0"}}, false, true},
      {{{"damage_pct", "x"}}, false, true},
  };
  for (const Row& row : rows) {
    // The empty case is split off because begin() of an empty map must not be dereferenced.
    const std::string what =
        row.facts.empty() ? "no facts" : row.facts.begin()->first + "=" + row.facts.begin()->second;
    EXPECT_EQ(claim_damage_check(row.facts), row.heavy) << what;
    // True means damage was found, the opposite of how the name reads.
    EXPECT_EQ(claim_car_undamaged_check(row.facts), row.any) << what;
  }
}

// 0 is ahead, 1 is behind and 2 is undecided. No language is passed, so words of both are
// recognised.
TEST(claim_side_word, ahead_behind_both_or_neither) {
  EXPECT_EQ(claim_side_word("the car ahead is slow"), 0);
  EXPECT_EQ(claim_side_word("carro à frente"), 0);
  EXPECT_EQ(claim_side_word("he's right behind"), 1);
  EXPECT_EQ(claim_side_word("o carro de atrás"), 1);
  EXPECT_EQ(claim_side_word("ahead and behind"), 2);
  EXPECT_EQ(claim_side_word("box now"), 2);
}

TEST(claim_fuel_phrase, counts_when_fuel_is_named_or_the_phrase_says_it) {
  const std::string_view phrases[] = {"tight", "save fuel", "poup*"};
  EXPECT_FALSE(claim_fuel_phrase("it's tight", false, false, phrases));
  EXPECT_TRUE(claim_fuel_phrase("it's tight", true, false, phrases));
  EXPECT_TRUE(claim_fuel_phrase("it's tight", false, true, phrases));
  EXPECT_TRUE(claim_fuel_phrase("save fuel now", false, false, phrases));
  EXPECT_TRUE(claim_fuel_phrase("vamos poupando", false, false, phrases));
  // Both flags are set, yet without "tight" as a whole word there is no phrase to count.
  EXPECT_FALSE(claim_fuel_phrase("airtight", true, true, phrases));
  // the earliest phrase decides: "tight" comes first and holds no stem
  EXPECT_FALSE(claim_fuel_phrase("tight, save fuel", false, false, phrases));
}

// A given list overrides the fact, and its pieces are not trimmed: "asked, repair" holds " repair"
// with a space.
TEST(box_reason_has, exact_comma_pieces_or_the_fact) {
  const Facts with{{"box_reason", "tyres"}};
  const Facts without;
  EXPECT_TRUE(box_reason_has("asked,repair", without, "repair"));
  EXPECT_TRUE(box_reason_has("asked,repair", without, "asked"));
  EXPECT_FALSE(box_reason_has("asked, repair", with, "repair"));
  EXPECT_FALSE(box_reason_has("", with, "repair"));
  // Without a list the mere presence of box_reason is enough; its value "tyres" is not compared
  // with "penalty".
  EXPECT_TRUE(box_reason_has(std::nullopt, with, "penalty"));
  EXPECT_FALSE(box_reason_has(std::nullopt, without, "penalty"));
}

TEST(claim_lap_time_s, seconds_or_minutes_and_seconds) {
  // 1 x 60 + 23.456 = 83.456.
  EXPECT_DOUBLE_EQ(*claim_lap_time_s("1:23.456"), 83.456);
  EXPECT_DOUBLE_EQ(*claim_lap_time_s("83,4"), 83.4);
  EXPECT_DOUBLE_EQ(*claim_lap_time_s("1:23,4"), 83.4);
  EXPECT_EQ(claim_lap_time_s("1:2:3"), std::nullopt);
  EXPECT_EQ(claim_lap_time_s(""), std::nullopt);
  EXPECT_EQ(claim_lap_time_s(":23.4"), std::nullopt);
  // Text after the number refuses the whole time.
  EXPECT_EQ(claim_lap_time_s("1:23.4s"), std::nullopt);
}

}  // namespace
}  // namespace wendivalo::engine

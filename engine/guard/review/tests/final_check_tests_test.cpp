/*
 * Checks the yes-or-no tests on a line's text, each called directly with its own facts and times
 * and no GuardState. Two of them compare a value with one heard or said before and depend on the
 * time passed since then. The others look for time left, for numbers without a backing fact and
 * for placeholders that cannot be filled.
 */
#include "engine/guard/review/final_check_tests.h"

#include <gtest/gtest.h>

namespace wendivalo::engine {
namespace {

// The limit is exclusive. Heard at 100, the place still counts at 219.9 but no longer at 220,
// where exactly 120 seconds have passed. A different place, or a missing value on either side, is
// not a repeat.
TEST(guard_said_line_same_text, place_heard_under_120_seconds_ago) {
  const std::optional<TimedText> heard = TimedText{100, "3"};
  EXPECT_TRUE(guard_said_line_same_text(219.9, "3", heard));
  EXPECT_FALSE(guard_said_line_same_text(220, "3", heard));
  EXPECT_FALSE(guard_said_line_same_text(150, "4", heard));
  EXPECT_FALSE(guard_said_line_same_text(150, std::nullopt, heard));
  EXPECT_FALSE(guard_said_line_same_text(150, "3", std::nullopt));
}

// Here the limit falls at 160, also exclusive. The current value is read from the facts, so 9
// against a said 10, or no such fact, gives false.
TEST(guard_time_left_just_said, under_60_seconds_with_the_same_value) {
  const std::optional<TimedText> said = TimedText{100, "10"};
  const Facts ten{{"time_left_min", "10"}};
  EXPECT_TRUE(guard_time_left_just_said(159.9, ten, said));
  EXPECT_FALSE(guard_time_left_just_said(160, ten, said));
  EXPECT_FALSE(guard_time_left_just_said(120, {{"time_left_min", "9"}}, said));
  EXPECT_FALSE(guard_time_left_just_said(120, {}, said));
  EXPECT_FALSE(guard_time_left_just_said(120, ten, std::nullopt));
}

TEST(guard_text_says_time_left, placeholder_or_literal_minutes) {
  struct Case {
    bool literal;
    std::optional<std::string_view> value;
    std::string_view text;
    bool says;
  };
  // The placeholder counts even with literal off and no value. Plain digits need literal on and a
  // match of the whole number, so a value of 10 is not found in "110". An empty value matches
  // nothing.
  const Case cases[] = {
      {false, std::nullopt, "{time_left_min} minutes to go", true},
      {true, "10", "10 minutes to go", true},
      {true, "10", "Faltam 10 minutos", true},
      {true, "10", "110 minutes to go", false},
      {false, "10", "10 minutes to go", false},
      {true, std::nullopt, "10 minutes to go", false},
      {true, "", "10 minutes to go", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(guard_text_says_time_left(c.literal, c.value, c.text), c.says) << c.text;
  }
}

TEST(guard_text_number_check, finds_numbers_no_fact_backs) {
  const Facts facts{{"classes", "GT3"}, {"last_lap", "1:32.41"}, {"gap_ahead", "1.4"}};
  struct Case {
    std::string_view text;
    bool says;
  };
  // Numbers spelled as words count, yet the "One" of "One more push" does not. A typed gap of 1.4
  // is reported although the fact has that very value. The digit in GT3 is backed by the class
  // name, and 1:32.4 is accepted for a fact of 1:32.41.
  const Case cases[] = {
      {"Gap {gap_ahead} to the car ahead.", false},
      {"Three laps to go.", true},
      {"Gap 1.4 to the car ahead.", true},
      {"Best GT3 on track.", false},
      {"Your lap, 1:32.4, was good.", false},
      {"Your lap, 1:33.4, was good.", true},
      {"One more push.", false},
  };
  for (const Case& c : cases) EXPECT_EQ(guard_text_number_check(c.text, facts), c.says) << c.text;
}

// Rule 6 reads whose lap time it is as grounding does: a lap time in a
// sentence that names no rival is the driver's, with or without "your", and a
// last lap is no best lap.
TEST(guard_text_number_check, holds_a_lap_time_to_the_laps_of_its_owner) {
  // The three lap times differ, so a time tied to the wrong owner or the wrong kind of lap cannot
  // pass by chance.
  const Facts facts{{"last_lap", "1:48.4"},
                    {"best_lap", "1:47.9"},
                    {"best_lap_ahead", "1:47.7"},
                    {"driver_ahead", "Sven Dahl"}};
  struct Case {
    std::string_view text;
    bool says;
  };
  // 1:47.7 belongs to the driver ahead, so "best is 1:47.7" is reported in a sentence without a
  // rival. The rival may be named by surname, in capitals or by placeholder, and "His" in the next
  // sentence still points to him. "Your last lap was 1:47.9" is reported because that is the best
  // lap.
  const Case cases[] = {
      {"Your last lap was {last_lap}, best is 1:47.7.", true},
      {"Your last lap was 1:48.4, best is 1:47.7.", true},
      {"That lap was a 1:47.7.", true},
      {"Your last lap was 1:47.9.", true},
      {"Your best 1:47.7, Dahl 1:47.9.", true},
      {"Your best is 1:47.9.", false},
      {"Best lap 1:47.9.", false},
      {"Your lap, 1:47.94, was good.", false},
      {"Dahl's best is 1:47.7.", false},
      {"DAHL did a 1:47.7.", false},
      {"{driver_ahead} did a 1:47.7.", false},
      {"Your best 1:47.9, Dahl 1:47.7.", false},
      {"Dahl is close. His best is 1:47.7.", false},
  };
  for (const Case& c : cases) EXPECT_EQ(guard_text_number_check(c.text, facts), c.says) << c.text;
}

TEST(guard_text_unfillable, needs_a_fact_for_every_placeholder) {
  EXPECT_TRUE(guard_text_unfillable("Gap {gap_ahead}.", {}));
  EXPECT_FALSE(guard_text_unfillable("Gap {gap_ahead}.", {{"gap_ahead", "1.4"}}));
  EXPECT_FALSE(guard_text_unfillable("No placeholder.", {}));
}

}  // namespace
}  // namespace wendivalo::engine

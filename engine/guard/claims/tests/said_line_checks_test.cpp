/*
 * Checks the tests run on one line already said, a time paired with its text: whether it is recent
 * enough and whether it holds a given phrase or word. The phrase checks fold the text's case,
 * while the word-run check compares as written. Both time limits are pinned at their edge, since
 * one includes it and the other does not.
 */
#include "engine/guard/claims/said_line_checks.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace wendivalo::engine {
namespace {

// The present for the window tests; a line's time is this minus its age, so an age of 29.9 gives
// 970.1.
constexpr double kSaidNow = 1000;
using Phrases = std::vector<std::string_view>;

TEST(said_line_since_has_phrase, from_the_time_on_with_one_phrase) {
  const Phrases box{"box", "última"};
  const SaidLine line{900, "ÚLTIMA volta, BOX"};
  EXPECT_TRUE(said_line_since_has_phrase(900, box, line));  // at the time counts
  EXPECT_FALSE(said_line_since_has_phrase(900.1, box, line));
  // With 0 as the start the line is surely late enough, so an empty phrase list alone makes this
  // false.
  EXPECT_FALSE(said_line_since_has_phrase(0, Phrases{}, line));
  EXPECT_FALSE(said_line_since_has_phrase(0, Phrases{"stay out"}, line));
}

TEST(said_line_in_window_has_phrase, only_lines_younger_than_the_window) {
  const Phrases fuel{"fuel"};
  EXPECT_TRUE(
      said_line_in_window_has_phrase(kSaidNow, 30, fuel, {kSaidNow - 29.9, "FUEL is fine"}));
  // An age equal to the window is already too old: 1000 - 970 = 30 is not under 30.
  EXPECT_FALSE(said_line_in_window_has_phrase(kSaidNow, 30, fuel, {kSaidNow - 30, "Fuel is fine"}));
  EXPECT_FALSE(said_line_in_window_has_phrase(kSaidNow, 30, fuel, {kSaidNow - 1, "Box now"}));
}

TEST(said_tyre_state_recently, a_tyre_state_said_within_120_s) {
  const struct {
    double age_s;
    const char* text;
    bool want;
  } rows[] = {
      {119.9, "Tyres are cold now", true},  {120, "Tyres are cold now", false},
      {10, "Pneus QUENTES, cuidado", true}, {10, "Cold tires, easy", true},
      {10, "Tyres look good", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(said_tyre_state_recently(kSaidNow, {kSaidNow - row.age_s, row.text}), row.want);
  }
}

TEST(word_run_matches_set, a_whole_run_of_letters_and_digits_as_written) {
  const SaidLine line{kSaidNow, "Passed Souza-2 into T3, don't"};
  EXPECT_TRUE(word_run_matches_set("Souza", line));
  EXPECT_TRUE(word_run_matches_set("T3", line));
  EXPECT_TRUE(word_run_matches_set("t", line));  // "don't" is two runs
  EXPECT_FALSE(word_run_matches_set("souza", line));
  EXPECT_FALSE(word_run_matches_set("Souz", line));
}

}  // namespace
}  // namespace wendivalo::engine

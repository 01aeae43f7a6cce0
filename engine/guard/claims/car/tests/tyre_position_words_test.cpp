/*
 * Checks that a tyre named beside a number's placeholder becomes the tyre that number belongs to,
 * in English and Portuguese, and that unclear sentences keep their words. Rows share two sets of
 * facts, one with a single hottest tyre and one with a tie.
 */
#include "engine/guard/claims/car/tyre_position_words.h"

#include <gtest/gtest.h>

namespace wendivalo::engine {
namespace {

TEST(claims_tyre_position_words, words_follow_the_tyre_whose_number_is_said) {
  // 98.0 and 98 match as numbers though the texts differ. The run peak is on another tyre than the
  // hottest, so the two placeholders cannot be mixed up unnoticed.
  const Facts rr_hottest{{"hottest_tyre_c", "98.0"}, {"fl_tyre_c", "90.5"},
                         {"fr_tyre_c", "91"},        {"rl_tyre_c", "95"},
                         {"rr_tyre_c", "98"},        {"run_peak_tyre", "rear left"}};
  // Two tyres share the top value and no run peak is given, so neither {hottest_tyre_c} nor
  // {run_peak_c} points at a tyre here.
  const Facts tie{{"hottest_tyre_c", "98"}, {"rl_tyre_c", "98"}, {"rr_tyre_c", "98"}};
  struct Row {
    const Facts* facts;
    const char* text;
    const char* want;
  };
  // Two numbers, two named tyres, or an axle and a side that are not neighbours each leave the
  // words alone. Only the wrong half changes, so "LEFT" keeps its capitals.
  const Row rows[] = {
      {&rr_hottest, "Front left is the hottest at {hottest_tyre_c}.",
       "Rear right is the hottest at {hottest_tyre_c}."},
      {&tie, "Front left is the hottest at {hottest_tyre_c}.",
       "Front left is the hottest at {hottest_tyre_c}."},
      {&tie, "The front-left is at {rl_tyre_c}", "The rear-left is at {rl_tyre_c}"},
      {&tie, "Pneu dianteiro esquerdo em {rr_kpa}", "Pneu traseiro direito em {rr_kpa}"},
      {&tie, "pneu da frente esquerdo em {rl_tyre_c}", "pneu da traseira esquerdo em {rl_tyre_c}"},
      {&tie, "Left rear at {fl_tyre_c}", "Left front at {fl_tyre_c}"},
      {&tie, "LEFT rear at {fl_tyre_c}", "LEFT front at {fl_tyre_c}"},
      {&tie, "Front left at {fl_tyre_c}", "Front left at {fl_tyre_c}"},
      {&tie, "front left {fl_tyre_c}, front right {fr_tyre_c}",
       "front left {fl_tyre_c}, front right {fr_tyre_c}"},
      {&tie, "front left warmer than rear right at {fl_tyre_c}",
       "front left warmer than rear right at {fl_tyre_c}"},
      {&tie, "the front and the left at {rr_tyre_c}", "the front and the left at {rr_tyre_c}"},
      {&rr_hottest, "Peak was on the right front, {run_peak_c}",
       "Peak was on the left rear, {run_peak_c}"},
      {&tie, "Peak was on the right front, {run_peak_c}",
       "Peak was on the right front, {run_peak_c}"},
      // Sentences are rejoined with one space, changed or not.
      {&tie, "Box.  Front right {fl_kpa}.", "Box. Front left {fl_kpa}."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(claims_tyre_position_words(row.text, *row.facts), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine

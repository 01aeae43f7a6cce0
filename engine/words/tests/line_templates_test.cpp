/*
 * Checks that the gap and time-left templates keep their braced keys unchanged in both languages,
 * so that values can be filled in later.
 */
#include "engine/words/line_templates.h"

#include <gtest/gtest.h>

#include <string>

namespace wendivalo::engine {
namespace {

TEST(line_templates_words, keep_every_placeholder_for_the_guard) {
  // Plain function pointers suffice: the lambdas capture nothing and only fix the second argument,
  // which decides whether the class place is spoken.
  const struct {
    std::string (*say)(bool);
    const char *en, *pt;
  } rows[] = {
      {words_gap_ahead_template, "{driver_ahead}, {gap_ahead} ahead.",
       "{driver_ahead} a {gap_ahead} na frente."},
      {words_gap_behind_template, "{driver_behind}, {gap_behind} behind.",
       "{driver_behind} a {gap_behind} atrás."},
      {[](bool pt) { return words_time_left_place_template(pt, true); },
       "{time_left_min} minutes left, P{class_place}.",
       "Faltam {time_left_min} minutos, P{class_place}."},
      {[](bool pt) { return words_time_left_place_template(pt, false); },
       "{time_left_min} minutes left.", "Faltam {time_left_min} minutos."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.en);
    EXPECT_EQ(row.say(false), row.en);
    EXPECT_EQ(row.say(true), row.pt);
  }
  // Both texts are pure ASCII, so these byte lengths equal the character counts.
  EXPECT_EQ(words_gap_ahead_template(false).size(), 34u);
  EXPECT_EQ(words_gap_ahead_template(true).size(), 39u);
}

}  // namespace
}  // namespace wendivalo::engine

/*
 * Checks that each said line is added to the state's history with its time, moves last_said_at,
 * and sets last_lap_said when it announces the final lap. That mark depends on the state's
 * language and outlasts later lines.
 */
#include "engine/guard/review/remember_said.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace wendivalo::engine {
namespace {

TEST(guard_remember_said_line, appends_the_line_and_moves_the_said_time) {
  GuardState state = guard_state_new(false);
  // A line of 5000 characters must be kept whole.
  const std::string long_line(5000, 'x');
  guard_remember_said_line(state, 10, "Box this lap.");
  guard_remember_said_line(state, 12.5, long_line);
  EXPECT_EQ(state.said, (std::deque<SaidLine>{{10, "Box this lap."}, {12.5, long_line}}));
  EXPECT_EQ(state.last_said_at, 12.5);
  EXPECT_FALSE(state.last_lap_said);
}

TEST(guard_remember_said_line, marks_a_final_lap_call_in_the_states_language) {
  // "Last lap" alone does not decide: "Your last lap was 1:23.4." reports a time and stays
  // unmarked, yet the same sentence followed by "Final lap now!" marks, so one harmless phrase
  // must not hide a real call.
  const struct {
    bool portuguese;
    const char* text;
    bool marked;
  } rows[] = {
      {false, "LAST LAP, bring it home.", true},
      {false, "Gap 1.2, one lap to go.", true},
      {false, "Your last lap was 1:23.4.", false},  // the lap just driven
      {false, "Your last lap was 1:23.4. Final lap now!", true},
      {false, "Última volta!", false},  // the other language
      {true, "Última volta, traz pra casa.", true},
      {true, "Falta uma volta.", true},
      {true, "Sua última volta foi 1:23.4.", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    GuardState state = guard_state_new(row.portuguese);
    guard_remember_said_line(state, 5, row.text);
    EXPECT_EQ(state.last_lap_said, row.marked);
    guard_remember_said_line(state, 6, "Box this lap.");
    EXPECT_EQ(state.last_lap_said, row.marked);  // never cleared here
  }
}

}  // namespace
}  // namespace wendivalo::engine

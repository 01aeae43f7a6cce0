// Lines about the cars on either side, from admission to the driver's ear:
// a right line is said whole, whichever gap its number also equals.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/tests/admit_and_check.h"

namespace wendivalo::engine {
namespace {

// Dahl ahead, Moraes behind; the gaps as given.
Facts side_moment(std::string_view gap_ahead, std::string_view gap_behind) {
  return {{"session_kind", "race"},
          {"phase", "green"},
          {"drivers", "Sven Dahl\nAna Reis\nLucas Moraes\nJan Hartmann"},
          {"driver_ahead", "Sven Dahl"},
          {"driver_behind", "Lucas Moraes"},
          {"class_place", "5"},
          {"gap_ahead", std::string(gap_ahead)},
          {"gap_behind", std::string(gap_behind)}};
}

std::vector<std::string> heard(std::string_view text, const Facts& facts, bool portuguese) {
  GuardState state = guard_state_new(portuguese);
  const BrainLine line[] = {testing::brain_line(std::string(text))};
  const testing::EarOutcome out = testing::admit_and_check(state, {.now_s = 300}, line, {}, facts);
  std::vector<std::string> said;
  for (const CheckedLine& checked : out.said) said.push_back(checked.text);
  if (said.empty()) said.push_back("(nothing) " + testing::ear_outcome_text(out));
  return said;
}

TEST(side_lines, right_lines_about_the_cars_around_are_said_whole) {
  struct Row {
    std::string_view gap_ahead;
    std::string_view gap_behind;
    std::string_view line;
    bool portuguese = false;
  };
  const Row rows[] = {
      {"1.4", "0.1", "You're 1.4 behind Dahl."},
      {"1.4", "0.1", "Moraes is 0.1 back."},
      // The same value in both gaps: the number first reads as the gap ahead.
      {"0.1", "0.1", "Moraes is 0.1 back."},
      {"0.1", "0.1", "You're 0.1 behind Dahl."},
      {"1.4", "0.5", "Você tá 1,4 atrás do Dahl.", true},
      {"0.5", "0.5", "O Moraes tá 0,5 atrás.", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(heard(row.line, side_moment(row.gap_ahead, row.gap_behind), row.portuguese),
              std::vector<std::string>{std::string(row.line)});
  }
}

// "He's 0.1 behind you" with 0.1 the gap ahead: the side word is not turned
// into "ahead you". Hartmann out of the fight, the line goes; Hartmann the
// car ahead, whatever is said keeps its grammar.
TEST(side_lines, a_side_word_is_turned_only_for_the_car_it_then_names) {
  const std::string line = "He's 0.1 behind you, Hartmann.";
  const std::vector<std::string> away = heard(line, side_moment("0.1", "0.8"), false);
  ASSERT_EQ(away.size(), 1u);
  EXPECT_TRUE(away.front().starts_with("(nothing)")) << away.front();

  Facts ahead = side_moment("0.1", "0.8");
  ahead["driver_ahead"] = "Jan Hartmann";
  for (const std::string& said : heard(line, ahead, false)) {
    EXPECT_EQ(said.find("ahead you"), std::string::npos) << said;
    if (!said.starts_with("(nothing)")) {
      EXPECT_EQ(said, "He's 0.1 ahead of you, Hartmann.");
    }
  }
}

}  // namespace
}  // namespace wendivalo::engine

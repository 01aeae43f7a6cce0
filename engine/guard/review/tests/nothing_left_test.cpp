// A line whose cuts leave it nothing to say is dropped, at admission or at
// the final check, with its reason; a line with a claim left, or written
// with nothing more to say, is said.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/tests/admit_and_check.h"

namespace wendivalo::engine {
namespace {

constexpr std::string_view kNothingLeft = "dropped: nothing left to say";

Facts nothing_left_moment(std::string_view phase) {
  return {{"session_kind", "race"},
          {"phase", std::string(phase)},
          {"drivers", "Sven Dahl\nAna Reis\nLucas Moraes"},
          {"rivals", "Sven Dahl\nLucas Moraes"},
          {"class_ahead", "Sven Dahl"},
          {"driver_ahead", "Sven Dahl"},
          {"driver_behind", "Lucas Moraes"},
          {"class_place", "5"},
          {"gap_ahead", "1.4"},
          {"gap_behind", "1.8"}};
}

struct Heard {
  std::vector<std::string> said;
  bool dropped_as_empty = false;
  std::string trace;
};

// The line covers an offered lap call, so it is no proactive line; the check
// comes under a full-course yellow when `yellow`.
Heard heard_after_cuts(std::string_view text, bool portuguese, bool yellow) {
  GuardState state = guard_state_new(portuguese);
  state.waiting_candidates.push_back(testing::offered_candidate("e1", "lap", "Lap 11.", 299));
  testing::EarMoment at{.now_s = 300};
  if (yellow) at.flag = "full_course_yellow";
  const Facts green = nothing_left_moment("green");
  const Facts check = nothing_left_moment(yellow ? "full_course_yellow" : "green");
  const BrainLine line[] = {testing::brain_line(std::string(text), {"e1"})};
  const testing::EarOutcome out = testing::admit_and_check(state, at, line, {}, green, &check);
  Heard heard;
  for (const CheckedLine& said : out.said) heard.said.push_back(said.text);
  for (const auto* log : {&out.admit_log, &out.check_log})
    for (const GuardLogEntry& entry : *log) heard.dropped_as_empty |= entry.reason == kNothingLeft;
  heard.trace = testing::ear_outcome_text(out);
  return heard;
}

TEST(nothing_left, a_line_cut_down_to_an_acknowledgement_is_dropped) {
  struct Row {
    std::string_view text;
    bool portuguese;
    bool yellow;
  };
  const Row rows[] = {
      // The pass is cut at admission.
      {"Okay, great pass on Dahl.", false, false},
      {"Beleza. Passou o Dahl.", true, false},
      // The gap is cut under the yellow at the final check.
      {"Right, Dahl is 1.4 ahead.", false, true},
      {"Certo, o Dahl tá 1,4 à frente.", true, true},
      {"Nice, Dahl is 1.4 ahead.", false, true},
  };
  for (const Row& row : rows) {
    const Heard heard = heard_after_cuts(row.text, row.portuguese, row.yellow);
    EXPECT_TRUE(heard.said.empty()) << row.text << "\n" << heard.trace;
    EXPECT_TRUE(heard.dropped_as_empty) << row.text << "\n" << heard.trace;
  }
}

TEST(nothing_left, a_line_with_a_claim_left_or_nothing_cut_is_said) {
  struct Row {
    std::string_view text;
    bool portuguese;
    bool yellow;
    std::string_view said;
  };
  const Row rows[] = {
      {"Nice move, Dahl is 1.4 ahead.", false, true, "Nice move."},
      {"Okay, stay out, Dahl is 1.4 ahead.", false, true, "Okay, stay out."},
      {"Beleza, fica na pista, o Dahl tá 1,4 à frente.", true, true, "Beleza, fica na pista."},
      {"Copy.", false, false, "Copy."},  // written so: no cut left it bare
  };
  for (const Row& row : rows) {
    const Heard heard = heard_after_cuts(row.text, row.portuguese, row.yellow);
    EXPECT_EQ(heard.said, std::vector<std::string>{std::string(row.said)}) << row.text << "\n"
                                                                           << heard.trace;
    EXPECT_FALSE(heard.dropped_as_empty) << row.text;
  }
}

}  // namespace
}  // namespace wendivalo::engine

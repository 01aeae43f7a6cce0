// Pass claims from admission to the driver's ear: a pass the race did not
// call loses its clause and the rest of the line is judged on its own; the
// race's own place-gain call, and a server line that covers it, keep the pass
// they word.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/review/final_check.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/queue_review_steps.h"
#include "engine/guard/review/tests/admit_and_check.h"

namespace wendivalo::engine {
namespace {

// Time of the final word on each line; the earlier events below are set relative to it.
constexpr double kPassNow = 300;

// Dahl is ahead in class, Halden just behind; the driver is fourth and was
// last heard fifth.
Facts pass_moment() {
  return {{"session_kind", "race"},
          {"phase", "green"},
          {"drivers", "Sven Dahl\nAna Reis\nKai Halden\nLucas Moraes"},
          {"rivals", "Sven Dahl\nKai Halden\nLucas Moraes"},
          {"class_ahead", "Sven Dahl"},
          {"driver_ahead", "Sven Dahl"},
          {"driver_behind", "Kai Halden"},
          {"class_place", "4"},
          {"place", "4"},
          {"gap_ahead", "1.4"},
          {"gap_behind", "1.1"}};
}

// The place last heard is 5 while the facts say 4, so a gained place is still news to the driver.
// Without this memory the tests would not show that a real gain alone does not excuse a pass claim
// nobody called.
GuardState pass_state(bool portuguese) {
  GuardState state = guard_state_new(portuguese);
  state.place_heard = TimedText{kPassNow - 50, "5"};
  return state;
}

// Keeps the order in which the lines were said, so a comparison checks their number as well as
// their words.
std::vector<std::string> said_texts(const testing::EarOutcome& out) {
  std::vector<std::string> said;
  for (const CheckedLine& line : out.said) said.push_back(line.text);
  return said;
}

TEST(pass_claims, a_pass_nobody_called_goes_and_the_rest_is_said) {
  struct Row {
    std::string_view line;
    bool portuguese;
    std::string_view said;
  };
  // The gap of 1.4 matches gap_ahead and so outlives the cut. Moraes is neither ahead nor behind,
  // yet that claim goes like the one on Dahl. The Portuguese row keeps its decimal comma, though
  // the fact is written 1.4.
  const Row rows[] = {
      {"Great pass on Dahl, 1.4 to the next car.", false, "1.4 to the next car."},
      {"You overtook Moraes, 1.4 to the next car.", false, "1.4 to the next car."},
      {"Boa ultrapassagem no Dahl, 1,4 pro próximo.", true, "1,4 pro próximo."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    GuardState state = pass_state(row.portuguese);
    const BrainLine line[] = {testing::brain_line(std::string(row.line))};
    const testing::EarOutcome out =
        testing::admit_and_check(state, {.now_s = kPassNow}, line, {}, pass_moment());
    EXPECT_EQ(said_texts(out), std::vector<std::string>{std::string(row.said)})
        << testing::ear_outcome_text(out);
  }
}

// The program's own call takes another road than a server line: it is queued by guard_backup_line
// and judged by guard_check_line a second later. Its kind, position_gained, and the facts with
// Halden just behind both back the pass it words.
TEST(pass_claims, the_place_gain_call_keeps_the_pass_it_words) {
  for (const bool portuguese : {false, true}) {
    SCOPED_TRACE(portuguese);
    GuardState state = pass_state(portuguese);
    EventCandidate gained;
    gained.id = "e1";
    gained.kind = "position_gained";
    gained.say = portuguese ? "Você passou o Halden. Boa, P4." : "Passed Halden. Nice move, P4.";
    const QueuedLine line = guard_backup_line(state, kPassNow - 1, gained, pass_moment());
    const std::optional<CheckedLine> said =
        guard_check_line(state, kPassNow, line, false, "green", pass_moment());
    ASSERT_TRUE(said);
    EXPECT_EQ(said->text, gained.say);
  }
}

// The offered gain call waits in both runs; only the covered id differs. A pass therefore needs
// the line to name the call it covers, and a waiting call is not enough. Without the id the first
// clause is cut and "1.4 to Dahl now." is left.
TEST(pass_claims, a_line_that_covers_the_gain_call_keeps_its_pass) {
  const std::string text = "Great overtake on Halden, 1.4 to Dahl now.";
  for (const bool covers : {false, true}) {
    SCOPED_TRACE(covers);
    GuardState state = pass_state(false);
    state.waiting_candidates.push_back(
        testing::offered_candidate("e1", "position_gained", "Up to P4.", kPassNow - 1));
    const BrainLine line[] = {testing::brain_line(
        text, covers ? std::vector<std::string>{"e1"} : std::vector<std::string>{})};
    const testing::EarOutcome out =
        testing::admit_and_check(state, {.now_s = kPassNow}, line, {}, pass_moment());
    EXPECT_EQ(said_texts(out),
              std::vector<std::string>{covers ? text : std::string("1.4 to Dahl now.")})
        << testing::ear_outcome_text(out);
  }
}

}  // namespace
}  // namespace wendivalo::engine

/*
 * Plays sequences of verdicts through one slot and checks what is said after each. The slot
 * carries the held verdict and the waiting candidate from step to step, so each expectation
 * depends on the steps and laps before it.
 */
#include "engine/verdicts/verdict_hold.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace wendivalo::engine {
namespace {

struct Step {
  std::optional<std::string_view> verdict;
  std::uint16_t lap;
  std::optional<std::string_view> want;
  bool replace_now = false;
  bool keep_held = false;
};

void run(std::string_view what, const std::vector<Step>& steps) {
  SCOPED_TRACE(what);
  HeldVerdict slot;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    const Step& s = steps[i];
    EXPECT_EQ(verdict_hold(slot, s.verdict, s.lap, s.replace_now, s.keep_held), s.want);
  }
}

TEST(verdict_hold, a_new_verdict_takes_over_only_as_the_first_of_two_laps_in_a_row) {
  // The candidate is noted when first seen in lap 5; repeats in lap 5 change nothing, and the
  // first sight in lap 6 confirms it.
  run("first of lap 5 and of lap 6",
      {{"tight", 4, "tight"},
       {"short", 5, "tight"},
       {"short", 5, "tight"},
       {"short", 5, "tight"},
       {"short", 6, "short"}});
  run("held seen again drops the candidate",
      {{"tight", 4, "tight"}, {"short", 5, "tight"}, {"tight", 6, "tight"}, {"short", 7, "tight"}});
  run("held seen later in the same lap also drops it",
      {{"tight", 4, "tight"},
       {"short", 5, "tight"},
       {"tight", 5, "tight"},
       {"short", 6, "tight"},
       {"short", 7, "short"}});
  // Lap 5 is taken up by its first evaluation, "enough", so "short" first counts in lap 6 and
  // takes over in lap 7.
  run("a later evaluation of a lap does not move the candidate",
      {{"tight", 4, "tight"}, {"enough", 5, "tight"}, {"short", 5, "tight"}, {"short", 6, "tight"},
       {"short", 7, "short"}});
  run("a different candidate starts over",
      {{"tight", 4, "tight"}, {"short", 5, "tight"}, {"enough", 6, "tight"}, {"enough", 7, "enough"}});
}

TEST(verdict_hold, replace_now_and_keep_held_come_before_the_lap_test) {
  run("replace now, same lap",
      {{"tight", 4, "tight"}, {"short", 4, "short", true}, {"tight", 5, "short"}});
  // Without keep_held lap 6 would have confirmed "short"; dropping the candidate makes lap 7 the
  // first of a new pair.
  run("keep held drops the candidate",
      {{"tight", 4, "tight"},
       {"short", 5, "tight"},
       {"short", 6, "tight", false, true},
       {"short", 7, "tight"},
       {"short", 8, "short"}});
}

TEST(verdict_hold, an_absent_verdict_empties_the_slot) {
  HeldVerdict slot;
  verdict_hold(slot, "tight", 4, false, false);
  verdict_hold(slot, "short", 5, false, false);
  EXPECT_EQ(verdict_hold(slot, std::nullopt, 5, false, false), std::nullopt);
  // The candidate from lap 5 has to go too, not just the held verdict.
  EXPECT_EQ(slot, HeldVerdict{});
  // Nothing held: the next verdict is said at once, in the same lap too.
  EXPECT_EQ(verdict_hold(slot, "short", 5, false, false), "short");
}

}  // namespace
}  // namespace wendivalo::engine

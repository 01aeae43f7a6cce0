// The claim finder over the facts of every step of the three-class fixture
// race (rivals stopping, a full-course yellow, a hit in its last seconds)
// with twenty lines a server might send: no fault, and the outcome at chosen
// moments.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/digest/facts/build_facts.h"
#include "engine/digest/facts/tests/strategy_scenario.h"
#include "engine/digest/news_gate.h"
#include "engine/guard/claims/finder/tests/server_lines.h"

namespace wendivalo::engine {
namespace {

using testing::Outcome;
using R = ClaimReason;

TEST(claims_three_class_race, every_step_with_the_server_lines) {
  digest_news_gate_forget_all();
  std::map<double, std::vector<Outcome>> steps;
  testing::run_race([&](const testing::Race& race) {
    const Facts facts = digest_build_facts(race.digest, race.snapshot);
    steps[race.digest.last_tick_at] = testing::check_every_line(facts, race.digest.last_tick_at);
  });
  ASSERT_GT(steps.size(), 1000u);
  // Green at the start: no box reason yet, and nobody within range behind.
  // In the last seconds, after the hit that dented two panels.
  testing::expect_moments(
      steps, {{1700000000.5, 9, {"He's right behind.", {R::fight_call}}},
              {1700000000.5, 18, {"Precisa de combustível.", {R::box_or_stay_out}}},
              {1700000000.5, 19, {"Você é terceiro!", {R::count_in_words}}},
              {1700000695.0, 4, {"", {R::car_state, R::car_state}}},
              {1700000695.0, 17, {"", {R::car_state, R::car_state}}},
              {1700000695.0, 13, {"Are the tyres okay? Fronts still cold.", {R::tyre_claim}}}});
}

}  // namespace
}  // namespace wendivalo::engine

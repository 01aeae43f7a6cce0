// The claim finder over the facts of every step of the sample F1 race, from
// the grid to the flag through the safety car and the player's stop, with
// twenty lines a server might send: no fault, and the outcome at chosen
// moments.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/digest/digest_tick.h"
#include "engine/digest/facts/build_facts.h"
#include "engine/digest/news_gate.h"
#include "engine/guard/claims/finder/tests/server_lines.h"
#include "f1/testing/sample_race_steps.h"

namespace wendivalo {
namespace {

using engine::ClaimReason;
using engine::testing::Outcome;

TEST(claims_sample_race, the_f1_race_from_grid_to_flag) {
  engine::digest_news_gate_forget_all();
  engine::DigestState digest;
  std::map<double, std::vector<Outcome>> steps;
  for (const f1::testing::F1SampleStep& step : f1::testing::f1_sample_race_steps(250'000)) {
    engine::digest_tick(digest, step.t, step.snapshot);
    const engine::Facts facts = engine::digest_build_facts(digest, step.snapshot);
    steps[step.t] = engine::testing::check_every_line(facts, step.t);
  }
  ASSERT_GT(steps.size(), 500u);
  using R = ClaimReason;
  // The grid: the tyres in the window, the fuel not yet judged, nobody in range.
  // Two laps from the end, and the chase of the car ahead just after.
  engine::testing::expect_moments(
      steps,
      {{0.25, 3, {"Tyres are in the window, take it easy for a lap.", {R::tyre_claim}}},
       {0.25, 6, {"", {R::box_or_stay_out, R::fuel_claim}}},
       {0.25, 8, {"", {R::fight_call}}},
       {98.5, 6, {"Stay out, fuel is fine.", {}}},
       {98.5, 12, {"Two laps to go.", {R::count_in_words}}},
       {98.5, 19, {"Você é terceiro, faltam duas voltas!", {}}},
       {103.25, 1, {"Bring it home, Vargas 1.6 ahead, needs 0.4 a lap.", {R::reach_claim}}},
       {103.25,
        15,
        {"Traz pra casa, Vargas a 1,6 à frente, precisa de 0,4 por volta.", {R::reach_claim}}}});
}

}  // namespace
}  // namespace wendivalo

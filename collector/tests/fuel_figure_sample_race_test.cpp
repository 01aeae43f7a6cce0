// The fuel figure the race context gives the server, said back in a line,
// reaches the driver whole: through the sample F1 race, whose car gives the
// game's own fuel laps before any use a lap is measured, the context, the
// facts and the guard hold one figure.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "engine/digest/digest_state.h"
#include "engine/digest/digest_tick.h"
#include "engine/digest/facts/build_facts.h"
#include "engine/digest/news_gate.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/tests/admit_and_check.h"
#include "engine/moments/fact_groups.h"
#include "f1/testing/sample_race_steps.h"
#include "snapshot/words.h"

namespace wendivalo {
namespace {

struct FuelLine {
  bool portuguese;
  std::string text;
};

TEST(fuel_figure_sample_race, the_contexts_fuel_laps_said_back_is_said_whole) {
  engine::digest_news_gate_forget_all();
  const std::vector<f1::testing::F1SampleStep> steps = f1::testing::f1_sample_race_steps(250'000);
  ASSERT_GT(steps.size(), 100u);
  engine::DigestState digest;
  std::size_t checked = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    engine::digest_tick(digest, steps[i].t, steps[i].snapshot);
    if (i % (steps.size() / 8) != steps.size() / 16) continue;
    const snapshot::GameSnapshot& snap = steps[i].snapshot;
    const engine::Facts facts = engine::digest_build_facts(digest, snap);
    const engine::DigestMoment context =
        engine::digest_fact_groups(digest, steps[i].t, snap, {}, facts);
    if (!context || !context->you.fuel_laps_left) continue;
    const double laps = *context->you.fuel_laps_left;
    if (laps < 2) continue;  // "1 lap" and "0 laps" say another thing
    const std::string whole = base::format_fixed(std::floor(laps), 0);
    const std::string tenths = base::format_fixed(laps, 1);
    const FuelLine lines[] = {
        {false, "You have fuel for " + whole + " laps."},
        {false, "Fuel is good for " + tenths + " laps."},
        {true, "Tem combustível pra " + whole + " voltas."},
    };
    for (const FuelLine& line : lines) {
      SCOPED_TRACE(line.text + " at " + std::to_string(steps[i].t) + " s");
      engine::GuardState state = engine::guard_state_new(line.portuguese);
      engine::testing::EarMoment at;
      at.now_s = steps[i].t;
      at.multiclass = snap.multi_class;
      at.flag = snapshot::session_phase_word(snap.session.phase);
      const engine::BrainLine say[] = {engine::testing::brain_line(line.text)};
      const engine::testing::EarOutcome ear =
          engine::testing::admit_and_check(state, at, say, {}, facts);
      std::string log;
      for (const auto& entry : ear.admit_log) log += entry.reason + "; ";
      for (const auto& entry : ear.check_log) log += entry.reason + "; ";
      ASSERT_EQ(ear.said.size(), 1u) << log;
      EXPECT_NE(ear.said[0].text.find(whole), std::string::npos)
          << ear.said[0].text << " | " << log;
    }
    ++checked;
  }
  EXPECT_GE(checked, 3u);
}

}  // namespace
}  // namespace wendivalo

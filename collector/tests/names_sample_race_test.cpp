// Names bent the usual ways, read against the field of the sample F1 race
// (its drivers one capitalised word each):
// a letter dropped, doubled or two neighbouring letters swapped is the driver
// (names of six and of eight letters); a name bent further is no car's.
#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/digest/digest_tick.h"
#include "engine/digest/facts/build_facts.h"
#include "engine/digest/news_gate.h"
#include "engine/guard/claims/rivals/driver_name_mending.h"
#include "engine/guard/text/derived_facts.h"
#include "f1/testing/sample_race_steps.h"

namespace wendivalo {
namespace {

TEST(names_sample_race, bent_names_are_mended_or_never_said) {
  engine::digest_news_gate_forget_all();
  const std::vector<f1::testing::F1SampleStep> steps = f1::testing::f1_sample_race_steps(250'000);
  ASSERT_GT(steps.size(), 100u);
  engine::DigestState digest;
  for (std::size_t i = 0; i < steps.size() / 2; ++i)
    engine::digest_tick(digest, steps[i].t, steps[i].snapshot);
  const engine::Facts facts =
      engine::digest_build_facts(digest, steps[steps.size() / 2 - 1].snapshot);
  const engine::DerivedFacts derived{facts};
  ASSERT_NE(engine::fact_text(facts, "drivers").value_or("").find("TANAKA"), std::string::npos)
      << engine::fact_text(facts, "drivers").value_or("(no drivers)");

  struct Row {
    std::string_view line;
    std::string_view mended;
    bool no_car = false;  // a name no car has is left in it
  };
  const Row rows[] = {
      {"Tnaka is 0.1 behind.", "TANAKA is 0.1 behind."},
      {"Tannaka is 0.1 behind.", "TANAKA is 0.1 behind."},
      {"TNAAKA is 0.1 behind, keep him there.", "TANAKA is 0.1 behind, keep him there."},
      {"Espsito is 7.9 behind.", "ESPOSITO is 7.9 behind."},
      {"Espossito is 7.9 behind.", "ESPOSITO is 7.9 behind."},
      {"Esopsito is 7.9 behind.", "ESPOSITO is 7.9 behind."},
      {"Keep him behind, TNAAAK is close.", "Keep him behind, TNAAAK is close.", true},
      {"Gap to Esopsoit is 7.9.", "Gap to Esopsoit is 7.9.", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const std::string mended = engine::claims_mend_driver_names(row.line, derived);
    EXPECT_EQ(mended, row.mended);
    EXPECT_EQ(engine::claims_piece_has_bent_name(mended, derived), row.no_car);
  }
}

}  // namespace
}  // namespace wendivalo

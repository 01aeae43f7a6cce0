// The field facts written straight into their texts against the rows and
// entries the rest of the engine reads the field through: at every step of
// a race, `field_gaps` must be field_gap_lines of digest_rivals_around and
// digest_field_entries joined by line feeds, and `class_leaders` the joined
// lines of facts_format_collect, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/join.h"
#include "engine/digest/facts/build_facts.h"
#include "engine/digest/facts/tests/strategy_scenario.h"
#include "engine/digest/field_entry_rows.h"
#include "engine/digest/rivals_around.h"
#include "engine/digest/standings_lines.h"
#include "engine/records/field_readings.h"

namespace wendivalo::engine {
namespace {

TEST(field_facts_rows, write_the_rows_lines_byte_for_byte) {
  FactsBuild build;
  int steps = 0;
  int differing_gaps = 0;
  int differing_leaders = 0;
  std::string last_gaps;
  testing::run_race([&](const testing::Race& r) {
    ++steps;
    digest_build_facts_into(build, r.digest, r.snapshot);
    const snapshot::CarSnapshot& me = *snapshot::player_car(r.snapshot);
    const std::vector<FieldEntry> leaders = digest_field_entries(r.snapshot.cars);
    const std::string gaps =
        base::join(field_gap_lines(digest_rivals_around(r.digest, r.snapshot), leaders, me), "\n");
    if (fact_text(build.facts, "field_gaps") != gaps) ++differing_gaps;
    if (fact_text(build.facts, "class_leaders") !=
        base::join(facts_format_collect(leaders, me.class_), "\n"))
      ++differing_leaders;
    last_gaps = gaps;
  });
  EXPECT_GT(steps, 1000);
  EXPECT_EQ(differing_gaps, 0);
  EXPECT_EQ(differing_leaders, 0);
  // The race's rows carry gaps, lap times and stops: the lines are not empty ones.
  EXPECT_NE(last_gaps.find('.'), std::string::npos) << last_gaps;
}

}  // namespace
}  // namespace wendivalo::engine

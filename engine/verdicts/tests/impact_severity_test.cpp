/*
 * Checks the grade from 0 to 3 that impact_severity gives a burst of hits together with the damage
 * seen. Every row is graded twice, with the pe.impact_ladder switch on and then off, because the
 * two scales differ in their steps and in which evidence they count.
 */
#include "engine/verdicts/impact_severity.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

// Leaving out the sum makes it equal the peak, as for a burst of one hit. The final true marks the
// hit as recorded; without it even a peak of 9000 grades 0.
ImpactBurst hit(double peak, double sum = 0) { return {peak, sum > 0 ? sum : peak, true}; }

// One level per panel, with no detached part, flat tyre or rise in damage, so that dents alone
// decide the grade.
DamagePicture dents(std::vector<std::uint8_t> levels) { return {std::move(levels), false, false, {}}; }

TEST(impact_severity, grades_on_the_ladder_or_on_the_older_steps) {
  struct Row {
    std::string_view what;
    ImpactBurst burst;
    DamagePicture damage;
    std::uint8_t with_ladder, without;
  };
  // Detached parts, flat tyres and damage up by 0.10 raise the grade on the ladder only, and only
  // beside a recorded hit or a dent: the last row has all three and still gives 0. The summed
  // burst of 6000 also counts only there.
  const Row rows[] = {
      {"no hit, no dent", {9000, 9000, false}, {}, 0, 0},
      {"a touch", hit(499), {}, 0, 0},
      {"light", hit(500), {}, 1, 1},
      {"1000: felt only without the ladder", hit(1000), {}, 1, 2},
      {"1200", hit(1200), {}, 1, 2},
      {"1500", hit(1500), {}, 2, 2},
      {"3000", hit(3000), {}, 2, 2},
      {"4000: heavy only on the ladder", hit(4000), {}, 3, 2},
      {"5000", hit(5000), {}, 3, 3},
      {"a burst summing to 6000", hit(600, 6000), {}, 2, 1},
      {"a burst summing to 5999", hit(600, 5999), {}, 1, 1},
      {"two panels at level 1", hit(100), dents({1, 1}), 1, 1},
      {"three panels at level 1", hit(100), dents({1, 1, 1}), 3, 3},
      {"a badly dented panel", hit(100), dents({2}), 3, 3},
      {"a dent without a recorded hit", {0, 0, false}, dents({1}), 1, 1},
      {"panels listed undented", {0, 0, false}, dents({0, 0, 0}), 0, 0},
      {"a detached part", hit(100), {{}, true, false, {}}, 3, 0},
      {"a flat tyre", hit(100), {{}, false, true, {}}, 3, 0},
      {"damage up by 0.10", hit(100), {{}, false, false, 0.10}, 3, 0},
      {"damage up by 0.09", hit(100), {{}, false, false, 0.09}, 0, 0},
      {"a detached part with no hit and no dent", {0, 0, false}, {{}, true, true, 1.0}, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    {
      // The inner block ends the life of this object before the one with the switch off is made.
      InstalledSwitches on{{"pe.impact_ladder", true}};
      EXPECT_EQ(impact_severity(row.burst, row.damage), row.with_ladder);
    }
    InstalledSwitches off{{"pe.impact_ladder", false}};
    EXPECT_EQ(impact_severity(row.burst, row.damage), row.without);
  }
}

}  // namespace
}  // namespace wendivalo::engine

/*
 * Checks which corner tips are read out of a spoken line: one entry for each corner and fix pair,
 * holding the finding's line from the facts. The first two tests set the nr.speak_recheck switch
 * and add a corner that has no finding, since such a corner gives a tip only while the switch is
 * on.
 */
#include "engine/guard/claims/corners/corner_tip_recheck.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/claims/tests/corner_facts_fixture.h"

namespace wendivalo::engine {
namespace {

using Tips = std::vector<CornerTip>;

// These must match the fixture's corner_fixes lines byte for byte, tabs included: the last test
// searches for one of them, and replace throws if find comes back with npos.
constexpr const char* kHairpinLine = "Harbour Hairpin\t1\tbrake_later,exit";
constexpr const char* kEssesLine = "Esses\t2-3\tless_pressure";
constexpr const char* kMoinhoLine = "Moinho\t8\tbrake_later";

TEST(claims_corner_tip_recheck, one_tip_per_corner_and_fix) {
  struct Row {
    const char* text;
    Tips want;
  };
  // The first two rows hold half a tip each, a fix with no corner and a corner with no fix, and
  // give nothing.
  const Row rows[] = {
      {"Brake later and work on the exit.", {}},
      {"Turn 8 is next.", {}},
      {"You lose {corner_1_loss} there, brake later.",
       {{"Harbour Hairpin", FixKind::brake_later, kHairpinLine}}},
      // Corners in list order, then each fix in the order read (phrases first).
      {"Turn 8 and the Esses: brake later and work on the exit.",
       {{"Esses", FixKind::exit, kEssesLine},
        {"Esses", FixKind::brake_later, kEssesLine},
        {"Moinho", FixKind::exit, kMoinhoLine},
        {"Moinho", FixKind::brake_later, kMoinhoLine}}},
      {"Lighthouse Bend: carry more speed.", {{"Lighthouse Bend", FixKind::more_speed, ""}}},
  };
  const InstalledSwitches switches{{"nr.speak_recheck", true}};
  Facts facts = testing::corner_facts_fixture();
  // Joins the corner list but gets no corner_fixes line, hence the empty third field in the last
  // row.
  facts["corners"] += "\nLighthouse Bend";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(claims_corner_tip_recheck(row.text, facts), row.want);
  }
}

TEST(claims_corner_tip_recheck, corners_without_findings_only_with_the_recheck) {
  const InstalledSwitches switches{{"nr.speak_recheck", false}};
  Facts facts = testing::corner_facts_fixture();
  facts["corners"] += "\nLighthouse Bend";
  EXPECT_EQ(claims_corner_tip_recheck("Lighthouse Bend: carry more speed.", facts), Tips{});
}

TEST(claims_corner_tip_recheck, the_fix_line_is_the_finding_as_it_reads_now) {
  Facts facts = testing::corner_facts_fixture();
  const Tips before = claims_corner_tip_recheck("Turn 8: brake later.", facts);
  std::string& fixes = facts["corner_fixes"];
  fixes.replace(fixes.find(kMoinhoLine), std::string(kMoinhoLine).size(),
                "Moinho\t7-8\tbrake_later");
  // Compared only after the facts were edited, so a tip that merely pointed into corner_fixes
  // would fail here.
  EXPECT_EQ(before, (Tips{{"Moinho", FixKind::brake_later, kMoinhoLine}}));
  EXPECT_EQ(claims_corner_tip_recheck("Turn 8: brake later.", facts),
            (Tips{{"Moinho", FixKind::brake_later, "Moinho\t7-8\tbrake_later"}}));
}

}  // namespace
}  // namespace wendivalo::engine

/*
 * Checks the whole sentence corner_fix_text builds from a hand-made note, one table row for each
 * shape the text can take.
 */
#include "engine/verdicts/corner_fix_text.h"

#include <gtest/gtest.h>

namespace wendivalo::engine {
namespace {

TEST(corner_fix_text, title_then_tips_or_the_spin_advice) {
  using enum FixKind;
  struct Row {
    CornerFixNote fix;
    const char* want;
  };
  // An empty turn label drops the parentheses, as in "Hairpin: work on the exit". Tips keep their
  // listed order, joined by ", or ". With the last flag true, the spin advice replaces the listed
  // brake_later tip.
  const Row rows[] = {
      {{"Hairpin", "11", {brake_later, more_speed}, false},
       "Hairpin (turn 11): brake later, or carry more speed in"},
      {{"Hairpin", "", {exit}, false}, "Hairpin: work on the exit"},
      {{"Eau Rouge", "2-4", {brake_later}, true},
       "Eau Rouge (turn 2-4): spun after a full lift and then the brake with the wheel turned; "
       "keep some throttle through it"},
      {{"Chicane", "5",
        {brake_earlier, less_pressure, throttle_sooner, smoother}, false},
       "Chicane (turn 5): brake at your marker, not later, or a touch less brake pressure, or "
       "pick up the throttle sooner, or easier on the throttle"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.want);
    EXPECT_EQ(corner_fix_text(row.fix), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine

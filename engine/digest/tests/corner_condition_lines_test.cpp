/*
 * Checks the text corner_condition_lines writes for each corner: which wording a loss gets, and
 * when the braking words take their wet form. The expected lines hold marks such as
 * {corner_2_loss} instead of figures, numbered one above the row's corner index.
 */
#include "engine/digest/corner_condition_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/skills/corner_braking_words.h"

namespace wendivalo::engine {
namespace {

// A row names its corner by the book's own text, which outlives it.
CornerLossRow loss(std::size_t corner, double loss_s, std::optional<DiffKind> kind = std::nullopt) {
  // Built once and kept until the program ends, so a row may refer to the text. Index 0 gives
  // "C1", and at() throws from index 16 up.
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> names;
    for (int i = 1; i <= 16; ++i) names.push_back("C" + std::to_string(i));
    return names;
  }();
  return CornerLossRow{kNames.at(corner), corner, loss_s, kind, 12};
}

TEST(corner_condition_lines, words_each_corner_by_its_loss) {
  const InstalledSwitches switches({{"sk.corner_conditions", true}});
  // The losses sit on both sides of the limits: 0.14 counts as the best and 0.15 as slower; 1.5
  // still gets a figure and 1.51 does not. Index 11 is worded, while index 12 with the same loss
  // is left out.
  const std::vector<CornerLossRow> losses = {
      loss(0, 0.14), loss(1, 0.15), loss(2, 1.5, DiffKind::slow_exit),
      loss(3, 1.51), loss(11, 0.5), loss(12, 0.5)};
  EXPECT_EQ(corner_condition_lines(losses, 0, 0),
            (std::vector<std::string>{
                "C1 as on your best", "C2 {corner_2_loss} s slower",
                "C3 {corner_3_loss} s slower, {corner_3_delta} km/h slower onto the next straight, "
                "the exit is the problem",
                "C4 lost a lot (well over a second: a mistake or traffic)",
                "C12 {corner_12_loss} s slower"}));
}

TEST(corner_condition_lines, wet_braking_words_need_the_switch_and_a_wet_track) {
  const std::vector<CornerLossRow> losses = {loss(0, 0.5, DiffKind::brake_early)};
  const std::string dry = "C1 {corner_1_loss} s slower, " +
                          corner_braking_words(DiffKind::brake_early, "corner_1_delta", false);
  const std::string wet = "C1 {corner_1_loss} s slower, " +
                          corner_braking_words(DiffKind::brake_early, "corner_1_delta", true);
  {
    const InstalledSwitches switches({{"sk.corner_conditions", true}});
    // Either reading alone is enough: 0.05 in the second argument or 0.5 in the third. Just under
    // both, 0.04 and 0.49, the words stay dry.
    EXPECT_EQ(corner_condition_lines(losses, 0.05, 0), std::vector<std::string>{wet});
    EXPECT_EQ(corner_condition_lines(losses, 0, 0.5), std::vector<std::string>{wet});
    EXPECT_EQ(corner_condition_lines(losses, 0.04, 0.49), std::vector<std::string>{dry});
  }
  const InstalledSwitches off({{"sk.corner_conditions", false}});
  EXPECT_EQ(corner_condition_lines(losses, 1, 1), std::vector<std::string>{dry});
}

}  // namespace
}  // namespace wendivalo::engine

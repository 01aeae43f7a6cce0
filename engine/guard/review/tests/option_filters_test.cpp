/*
 * Checks small filters that take an optional text, or a held pit call, and either pass it on or
 * turn it into nullopt. An empty input stays empty where it is tried, so the result of one filter
 * can be handed to the next without a test in between. The last test covers the age, session
 * start, damage and flat tyre conditions under which a held pit call still counts.
 */
#include "engine/guard/review/option_filters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using Text = std::optional<std::string>;

// The whole text is compared, case included: a text that is only the start of the other one is
// kept.
TEST(guard_option_unless_equal, drops_only_an_equal_value) {
  EXPECT_EQ(guard_option_unless_equal(Text{"Box."}, "Box. Push."), "Box.");
  EXPECT_EQ(guard_option_unless_equal(Text{"Box."}, "Box."), std::nullopt);
  EXPECT_EQ(guard_option_unless_equal(Text{"box."}, "Box."), "box.");
  EXPECT_EQ(guard_option_unless_equal(std::nullopt, "Box."), std::nullopt);
}

// The rest is kept only if the cut changed the line and what remains is light; a box call is too
// severe to pass as a check-in.
TEST(guard_check_in_rest_if_light, keeps_a_changed_rest_below_severity_three) {
  const char* line = "Gap 2.5 to Rossi, you're catching him.";
  EXPECT_EQ(guard_check_in_rest_if_light(Text{"Gap 2.5 to Rossi."}, line, false),
            "Gap 2.5 to Rossi.");
  EXPECT_EQ(guard_check_in_rest_if_light(Text{line}, line, false), std::nullopt);
  EXPECT_EQ(guard_check_in_rest_if_light(Text{"Box this lap."}, line, false), std::nullopt);
  EXPECT_EQ(guard_check_in_rest_if_light(std::nullopt, line, false), std::nullopt);
}

TEST(guard_option_unless_claim_kinds, passes_the_text_only_with_the_switch_off) {
  EXPECT_EQ(guard_option_unless_claim_kinds(Text{"You can make it."}), std::nullopt);
  InstalledSwitches off{{"pe.claim_kinds", false}};
  EXPECT_EQ(guard_option_unless_claim_kinds(Text{"You can make it."}), "You can make it.");
}

// The two lists may hold different element types, and either position is enough on its own.
TEST(guard_option_if_lists, needs_one_list_with_something) {
  const std::vector<int> none;
  const std::vector<std::string> one = {"e1"};
  EXPECT_EQ(guard_option_if_lists(Text{"x"}, std::span<const int>(none),
                                  std::span<const std::string>(one)),
            "x");
  EXPECT_EQ(guard_option_if_lists(Text{"x"}, std::span<const std::string>(one),
                                  std::span<const int>(none)),
            "x");
  EXPECT_EQ(
      guard_option_if_lists(Text{"x"}, std::span<const int>(none), std::span<const int>(none)),
      std::nullopt);
}

TEST(guard_recent_box_talk, a_call_under_90_s_old_at_the_same_damage) {
  const PitCallHeld held{.t_s = 100, .call = kCallBox, .caution = "", .damage = "-|2|-"};
  const Facts flat{{"tyre_flat", "fl"}};
  struct Row {
    double now;
    std::optional<double> start;
    const char* damage;
    bool flat_asked;
    const Facts& facts;
    bool kept;
  };
  const Facts none;
  // The call was made at 100, so it is 89.9 s old at 189.9 and still counts, but not at 190. A
  // start time of 100 keeps it and 100.1 rules it out. A flat tyre matters only when flat_asked is
  // set.
  const Row rows[] = {
      {189.9, std::nullopt, "-|2|-", false, none, true},
      {190, std::nullopt, "-|2|-", false, none, false},  // 90 s old
      {150, 100, "-|2|-", false, none, true},            // made at the start time
      {150, 100.1, "-|2|-", false, none, false},
      {150, std::nullopt, "-|3|-", false, none, false},  // the damage changed
      {150, std::nullopt, "-|2|-", true, flat, false},   // the flat tyre is still there
      {150, std::nullopt, "-|2|-", true, none, true},
      {150, std::nullopt, "-|2|-", false, flat, true},
  };
  for (const Row& row : rows) {
    const BoxTalkNow now{row.now, row.start, row.damage, row.flat_asked};
    EXPECT_EQ(guard_recent_box_talk(held, now, row.facts).has_value(), row.kept) << row.now;
  }
  // A kept call comes back equal to the one held, with no field altered.
  EXPECT_EQ(guard_recent_box_talk(held, {150, std::nullopt, "-|2|-", false}, none), held);
  EXPECT_EQ(guard_recent_box_talk(std::nullopt, {150, std::nullopt, "-|2|-", false}, none),
            std::nullopt);
}

}  // namespace
}  // namespace wendivalo::engine

/*
 * Checks how long a driver's name counts as just said. Names are kept with the time they were
 * said, pruned at 300 s, and compared with a window that depends on the car's gap, a yellow and a
 * factor taken from the radio level. The factor comes from one function and is handed to the
 * recency check as a plain number, so the two are tried apart. Times are seconds chosen by the
 * tests; no clock is read.
 */
#include "engine/guard/review/named_drivers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

// The limit is strict: at 1000 the name from 700 is exactly 300 s old and goes, while 700.1 stays.
// Pruning works in place and keeps the order, so each call starts from what the last one left.
TEST(guard_prune_named_drivers, keeps_names_under_300_s_old) {
  std::vector<TimedText> named = {{700.1, "Rossi"}, {700, "Silva"}, {999, "Costa"}, {1000, "Li"}};
  guard_prune_named_drivers(named, 1000);
  EXPECT_EQ(named, (std::vector<TimedText>{{700.1, "Rossi"}, {999, "Costa"}, {1000, "Li"}}));
  guard_prune_named_drivers(named, 1299.9);
  EXPECT_EQ(named, (std::vector<TimedText>{{1000, "Li"}}));
  guard_prune_named_drivers(named, 1300);
  EXPECT_TRUE(named.empty());
}

TEST(same_driver_level_factor, stretches_the_window_by_level_while_levels_are_on) {
  RadioLevels levels = kRadioLevelsDefault;
  const double want[] = {2.5, 1.6, 1.0, 0.5};
  for (std::uint8_t level = 0; level < 4; ++level) {
    levels.overall = level;
    EXPECT_EQ(same_driver_level_factor(levels), want[level]) << int(level);
  }
  EXPECT_EQ(same_driver_level_factor(kRadioLevelsUnset), 1.0);
  levels.overall = 0;
  // Level 0 gives 2.5 while levels are on, so a 1.0 here can only come from the switch.
  InstalledSwitches off{{"ra.levels", false}};
  EXPECT_EQ(same_driver_level_factor(levels), 1.0);
}

TEST(guard_driver_named_recently, waits_longer_for_cars_far_away) {
  // Gaps of 1.2 and 1,5 count as near, 1.6 and a missing gap as far.
  const Facts close{{"driver_ahead", "Rossi"},
                    {"gap_ahead", "1.2"},
                    {"driver_behind", "Silva"},
                    {"gap_behind", "1,5"}};
  const Facts far{{"driver_ahead", "Rossi"}, {"gap_ahead", "1.6"}, {"driver_behind", "Silva"}};
  struct Row {
    const char* name;
    double named_at;  // now is 1000
    bool yellow;
    double factor;
    const Facts& facts;
    bool want;
  };
  // The age, 1000 minus named_at, must be less than window times factor: 50 s is inside 45 * 2.5 =
  // 112.5, but 110 s is outside 120 * 0.5 = 60.
  const Row rows[] = {
      {"Rossi", 950, false, 1.0, close, false},  // 45 s window for a near car
      {"Rossi", 955.1, false, 1.0, close, true},
      {"Rossi", 955, false, 1.0, close, false},  // exactly at the window: not recent
      {"Rossi", 950, false, 2.5, close, true},   // only_important: 112.5 s
      {"Rossi", 990, false, 0.5, close, true},   // more: 22.5 s
      {"Rossi", 970, false, 0.5, close, false},
      {"Silva", 950, false, 1.0, close, false},  // 1,5 behind reads as 1.5: near
      {"Rossi", 890, false, 1.0, far, true},     // 1.6 ahead: 120 s
      {"Silva", 890, false, 1.0, far, true},     // no gap behind: 120 s
      {"Costa", 890, false, 1.0, close, true},   // neither ahead nor behind: 120 s
      {"Costa", 890, false, 0.5, close, false},  // 60 s at more
      {"Costa", 880, false, 1.0, close, false},
      {"Rossi", 750, true, 0.5, close, true},  // yellow: 300 s whatever the level
      {"Rossi", 700, true, 2.5, close, false},
      {"rossi", 999, false, 1.0, close, false},  // names compare exactly
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(row.named_at));
    const std::vector<TimedText> named = {
        {row.named_at, "Rossi"}, {row.named_at, "Silva"}, {row.named_at, "Costa"}};
    const std::vector<std::string> names = {row.name};
    EXPECT_EQ(guard_driver_named_recently(names, named, 1000, row.yellow, row.factor, row.facts),
              row.want);
  }
}

// Rossi's entry from 500 is too old, yet the one from 995 is enough. Silva's fresh entry can't
// help, as nobody mentioned Silva.
TEST(guard_driver_named_recently, any_entry_of_any_mentioned_name_counts) {
  const std::vector<TimedText> named = {{500, "Rossi"}, {990, "Silva"}, {995, "Rossi"}};
  const std::vector<std::string> both = {"Costa", "Rossi"};
  EXPECT_TRUE(guard_driver_named_recently(both, named, 1000, false, 1.0, Facts{}));
  EXPECT_FALSE(guard_driver_named_recently({}, named, 1000, false, 1.0, Facts{}));
  EXPECT_FALSE(guard_driver_named_recently(both, {}, 1000, false, 1.0, Facts{}));
}

}  // namespace
}  // namespace wendivalo::engine

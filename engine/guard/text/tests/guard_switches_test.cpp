/*
 * Compares a snapshot of the guard switches with what the feature registry answers for the same
 * names. The snapshot is indexed in the order of kGuardSwitchNames, and lookups by name must agree
 * with it. Installed sets change the registry's answers for a while, which shows that a snapshot
 * keeps the state of the moment it was taken.
 */
#include "engine/guard/text/guard_switches.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/features/feature_registry.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

TEST(guard_switches, name_rows_of_the_program_table) {
  // A name the table lost would read off for ever, whatever it was meant to do.
  for (const std::string_view name : kGuardSwitchNames) {
    bool found = false;
    for (const Feature& row : feature_table()) found = found || row.name == name;
    EXPECT_TRUE(found) << name;
  }
}

TEST(guard_switches_now, answer_every_listed_switch_as_feature_on_does) {
  // Takes a new snapshot at each call, so it can run before, during and after the installed set.
  const auto all_as_feature_on = [] {
    const GuardSwitches switches = guard_switches_now();
    for (std::size_t i = 0; i < std::size(kGuardSwitchNames); ++i) {
      const std::string_view name = kGuardSwitchNames[i];
      EXPECT_EQ(switches.on[i], feature_on(name)) << name;
      EXPECT_EQ(guard_switch_named(switches, name), feature_on(name)) << name;
    }
  };
  all_as_feature_on();
  // Every listed switch turned the other way by an installed set.
  std::vector<std::pair<std::string, bool>> flipped;
  for (const std::string_view name : kGuardSwitchNames)
    flipped.emplace_back(std::string(name), !feature_on(name));
  // These pointers look into the strings of flipped, so they are collected only once flipped has
  // stopped growing, and flipped must outlive their use.
  std::vector<std::pair<const char*, bool>> flags;
  for (const auto& [name, on] : flipped) flags.emplace_back(name.c_str(), on);
  {
    const InstalledSwitches installed(flags);
    all_as_feature_on();
    const GuardSwitches switches = guard_switches_now();
    // flipped was filled in the order of kGuardSwitchNames, so the switch's index picks its own
    // entry there.
    EXPECT_EQ(guard_switch_on(switches, "s3.ground_by_meaning"),
              flipped[GuardSwitch("s3.ground_by_meaning").index].second);
  }
  all_as_feature_on();
}

TEST(guard_switches, are_read_once_and_keep_their_moment) {
  const bool was = feature_on("s3.pace_names");
  // Must be taken before the set is installed, or it would hold the turned value.
  const GuardSwitches before = guard_switches_now();
  const InstalledSwitches installed{{"s3.pace_names", !was}};
  EXPECT_EQ(guard_switch_on(before, "s3.pace_names"), was);
  EXPECT_EQ(guard_switch_on(guard_switches_now(), "s3.pace_names"), !was);
}

TEST(guard_switch_named, asks_the_registry_of_a_name_not_listed) {
  const GuardSwitches switches = guard_switches_now();
  EXPECT_FALSE(guard_switch_named(switches, "zz.no_such_switch"));
  EXPECT_FALSE(guard_switch_named(switches, ""));
  // The table has names outside the guard list too, and both kinds must answer as the registry
  // does.
  for (const Feature& row : feature_table())
    EXPECT_EQ(guard_switch_named(switches, row.name), feature_on(row.name)) << row.name;
  EXPECT_EQ(guard_switch_name(GuardSwitch("pe.name_said")), "pe.name_said");
}

}  // namespace
}  // namespace wendivalo::engine

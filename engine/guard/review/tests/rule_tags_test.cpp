/*
 * Checks the table of rule tags and the ways an off list silences them: by a tag's own name or by
 * the group names "recent" and "taste". The groups are checked against the table, then
 * guard_rule_on_with against lists passed in, and last the reading of WENDIVALO_GUARD_OFF through
 * a probe program. Expected results are whole sets of silenced tags, so one tag too many fails
 * just as one too few does.
 */
#include "engine/guard/review/rule_tags.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/testing/test_paths.h"
#include "engine/tests/child_run.h"

namespace wendivalo::engine {
namespace {

// Tags outside both groups, which only their own name switches off. With the 20 of the taste group
// they make up the 26 of the table.
const std::set<std::string_view> kUngrouped{"traffic_local", "pass_order", "fight_timing",
                                            "box_reason",    "stale_spot", "place_target"};

// The tags that guard_rule_on_with answers off for.
std::set<std::string_view> off_tags(const std::vector<std::string>& off_list) {
  std::set<std::string_view> off;
  for (const GuardRuleTag tag : kGuardRuleTags) {
    if (!guard_rule_on_with(off_list, tag)) off.insert(tag);
  }
  return off;
}

TEST(guard_rule_tags, groups_hold_the_tags_they_name) {
  const std::set<std::string_view> all(kGuardRuleTags.begin(), kGuardRuleTags.end());
  EXPECT_EQ(all.size(), 26u) << "no tag twice";
  const std::set<std::string_view> taste(kTasteGroupTags.begin(), kTasteGroupTags.end());
  EXPECT_EQ(taste.size(), 20u);
  for (const GuardRuleTag tag : kGuardRuleTags) {
    // Each count is 0 or 1, so unequal counts put the tag in exactly one of the two sets.
    EXPECT_NE(taste.count(tag), kUngrouped.count(tag)) << tag;
  }
  // The recent tags are a subset of the taste tags, so "taste" alone silences them too.
  for (const GuardRuleTag tag : kRecentGroupTags) EXPECT_EQ(taste.count(tag), 1u) << tag;
}

TEST(guard_rule_on_with, off_by_name_or_group_exactly) {
  struct Row {
    std::vector<std::string> off_list;
    std::set<std::string_view> want_off;
  };
  std::set<std::string_view> taste(kTasteGroupTags.begin(), kTasteGroupTags.end());
  const std::set<std::string_view> recent(kRecentGroupTags.begin(), kRecentGroupTags.end());
  std::set<std::string_view> taste_and_stale = taste;
  taste_and_stale.insert("stale_spot");
  const Row rows[] = {
      {{}, {}},
      {{"recent"}, recent},
      {{"taste"}, taste},
      {{"taste", "stale_spot"}, taste_and_stale},
      {{"pass_order", "join"}, {"pass_order", "join"}},
      {{"JOIN", "Recent", "nothing_of_ours"}, {}},  // case kept, unknown names ignored
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.off_list));
    EXPECT_EQ(off_tags(row.off_list), row.want_off);
  }
  // A tag of no table asks nothing of the groups.
  EXPECT_TRUE(guard_rule_on_with(std::vector<std::string>{"taste", "recent"}, "new_rule"));
  EXPECT_FALSE(guard_rule_on_with(std::vector<std::string>{"new_rule"}, "new_rule"));
}

// The off list is read once per process, so each value runs in a child of its own.
TEST(guard_rule_on, reads_the_environment_once_per_process) {
  struct Row {
    const char* name;
    std::optional<std::string> value;
    std::set<std::string_view> want_off;
  };
  const std::set<std::string_view> taste(kTasteGroupTags.begin(), kTasteGroupTags.end());
  // Pieces are split at commas and blank ones skipped. A byte that is not UTF-8 voids the whole
  // value, so in the last row even "join" stays on.
  const Row rows[] = {
      {"unset", std::nullopt, {}},
      {"empty", "", {}},
      {"recent",
       "recent",
       {"advice_repeat", "tip_in_fight", "lost_rewrite", "far_car", "attack_opening",
        "bare_place"}},
      {"taste", "taste", taste},
      {"blank piece", "pass_order,   ,join", {"pass_order", "join"}},
      {"capitals", "JOIN", {}},
      {"not UTF-8", "join,\xff", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ChildRun r =
        run_child(wendivalo::test_paths::guard_rule_probe, {{"WENDIVALO_GUARD_OFF", row.value}});
    ASSERT_EQ(r.status, 0) << r.err;
    // The probe prints one line per tag in table order, such as "join off", so the order of this
    // loop matters.
    std::string want;
    for (const GuardRuleTag tag : kGuardRuleTags) {
      want.append(tag).append(row.want_off.count(tag) ? " off\n" : " on\n");
    }
    // The second table is asked after the probe changed the variable.
    EXPECT_EQ(r.out, want + "--\n" + want);
  }
}

}  // namespace
}  // namespace wendivalo::engine

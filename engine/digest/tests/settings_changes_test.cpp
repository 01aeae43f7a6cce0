/*
 * Checks how a change of TC, ABS or brake bias is found in a ring of laps, averaged and put into
 * words. A change is reported when the ring ends in two clean laps at the new setting, with two
 * clean laps at the old one before them; the means of each pair then go into the sentence. A
 * separate check tells whether a change still waits for its laps. The laps are listed oldest
 * first, so their order in a case is part of its meaning.
 */
#include "engine/digest/settings_changes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace wendivalo::engine {
namespace {

// The numbers are brake bias, TC and ABS, in that order; the positional literals below rely on it.
constexpr ControlSetting kA{0.56, 3, 2};
constexpr ControlSetting kB{0.56, 5, 2};  // TC moved from A

// A clean lap ("unchanged") or one with the controls moved during it.
ControlLap lap(const ControlSetting& s, bool unchanged = true, double spin = 0,
               std::uint32_t front = 0, std::uint32_t rear = 0) {
  return {s.bias, s.tc, s.abs, spin, front, rear, unchanged};
}

// latest is the setting read now and may be ahead of the laps; left empty, it stands for no
// controls read.
ControlLaps ring(std::vector<ControlLap> laps, std::optional<ControlSetting> latest = {}) {
  ControlLaps c;
  c.laps.assign(laps.begin(), laps.end());
  c.latest = latest;
  return c;
}

TEST(settings_changes_seen, reads_tc_over_two_clean_laps_each_side) {
  const ControlLaps c = ring({lap(kA, true, 0.40), lap(kA, true, 0.60), lap(kB, true, 0.10),
                              lap(kB, true, 0.10)});
  const std::optional<SettingChange> change = settings_changes_seen(c);
  ASSERT_TRUE(change);
  EXPECT_EQ(change->kind, "tc");
  EXPECT_EQ(change->before, kA);
  EXPECT_EQ(change->after, kB);
  EXPECT_DOUBLE_EQ(change->before_effects.rear_spin_s, 0.5);
  EXPECT_EQ(settings_change_words(*change),
            "your change, TC 3 to 5, read over 2 laps each side: rear wheelspin 0.5 s a lap "
            "before, 0.1 s after (less); the lap time is not the measure (tyres and fuel move it)");
}

TEST(settings_changes_seen, passes_over_at_most_two_moved_laps) {
  // The moved lap already carries the new setting, so its unchanged flag is what keeps it out of
  // the after pair.
  const ControlLap a = lap(kA), b = lap(kB), moved = lap(kB, false);
  struct Case {
    const char* what;
    std::vector<ControlLap> laps;
    bool reported;
  };
  // With a third clean lap at the new setting the change is no longer reported, so one change is
  // told once rather than again on later laps. Two controls moved together give no report.
  const std::vector<Case> cases = {
      {"one moved lap", {a, a, moved, b, b}, true},
      {"two moved laps", {a, a, moved, moved, b, b}, true},
      {"three moved laps", {a, a, moved, moved, moved, b, b}, false},
      {"third lap at the new setting", {a, a, b, b, b}, false},
      {"one clean lap before", {moved, b, b}, false},
      {"only the after pair", {a, b, b}, false},
      {"after pair not clean", {a, a, b, moved}, false},
      {"tc and abs together", {a, a, lap({0.56, 5, 4}), lap({0.56, 5, 4})}, false},
      {"bias moved 0.001", {lap({0.5, 3, 2}), lap({0.5, 3, 2}), lap({0.501, 3, 2}), lap({0.501, 3, 2})}, false},
      {"bias moved 0.002", {lap({0.5, 3, 2}), lap({0.5, 3, 2}), lap({0.502, 3, 2}), lap({0.502, 3, 2})}, true},
  };
  for (const Case& c : cases) {
    const std::optional<SettingChange> change = settings_changes_seen(ring(c.laps));
    EXPECT_EQ(change.has_value(), c.reported) << c.what;
    // The bias cases keep the same TC and use settings other than kA and kB, so they skip this
    // comparison.
    if (change && c.laps.front().tc != c.laps.back().tc) {
      EXPECT_EQ(change->before, kA) << c.what;
      EXPECT_EQ(change->after, kB) << c.what;
    }
  }
}

TEST(settings_change_words, words_the_effect_of_each_control) {
  SettingChange tc{"tc", kA, kB, {0.01, 0, 0}, {0.04, 0, 0}};
  EXPECT_EQ(settings_change_words(tc),
            "your change, TC 3 to 5, read over 2 laps each side: no rear wheelspin on either "
            "side, so the wheels show no difference; the lap time is not the measure (tyres and "
            "fuel move it)");
  // 0.4 - 0.01 = 0.39 reads as more, while the 0.29 below reads as about the same, so the border
  // lies between the two.
  tc.after_effects.rear_spin_s = 0.4;
  EXPECT_NE(settings_change_words(tc).find("0.0 s a lap before, 0.4 s after (more)"),
            std::string::npos);
  tc.after_effects.rear_spin_s = 0.3;  // 0.29 apart
  EXPECT_NE(settings_change_words(tc).find("0.0 s a lap before, 0.3 s after (about the same)"),
            std::string::npos);

  // Fronts lock 1 and 2 times, mean 1.5, printed as 2; rears 1 and 0, mean 0.5, printed as 1.
  const ControlLaps abs_ring = ring({lap({0.56, 3, 2}, true, 0, 1, 1), lap({0.56, 3, 2}, true, 0, 2, 0),
                                     lap({0.56, 3, 4}), lap({0.56, 3, 4})});
  const std::optional<SettingChange> abs = settings_changes_seen(abs_ring);
  ASSERT_TRUE(abs);
  EXPECT_EQ(settings_change_words(*abs),
            "your change, ABS 2 to 4, read over 2 laps each side: lockups a lap, fronts 2 before "
            "and 0 after, rears 1 and 0 (less locking); the lap time is not the measure (tyres "
            "and fuel move it)");

  struct Case {
    double bias_before, bias_after;
    std::uint32_t f0, f1, r0, r1;
    const char* want;
  };
  // A lower bias number means the brakes moved forward. More locking at the rear decides the
  // verdict even when the fronts improve: fronts 2 to 1 with rears 0 to 1 leaves the total at 2,
  // yet reads as more locking.
  const Case cases[] = {
      {0.56, 0.54, 1, 2, 0, 0, "brake bias moved forward, read over 2 laps each side: lockups a lap, fronts 1 before and 2 after, rears 0 and 0 (more locking)"},
      {0.54, 0.56, 1, 1, 1, 1, "brake bias moved rearward, read over 2 laps each side: lockups a lap, fronts 1 before and 1 after, rears 1 and 1 (about the same)"},
      {0.56, 0.54, 1, 1, 2, 1, "brake bias moved forward, read over 2 laps each side: lockups a lap, fronts 1 before and 1 after, rears 2 and 1 (less locking)"},
      {0.56, 0.54, 1, 1, 1, 2, "brake bias moved forward, read over 2 laps each side: lockups a lap, fronts 1 before and 1 after, rears 1 and 2 (more locking)"},
      {0.56, 0.54, 2, 1, 0, 1, "brake bias moved forward, read over 2 laps each side: lockups a lap, fronts 2 before and 1 after, rears 0 and 1 (more locking)"},
      {0.56, 0.54, 2, 1, 1, 1, "brake bias moved forward, read over 2 laps each side: lockups a lap, fronts 2 before and 1 after, rears 1 and 1 (less locking)"},
  };
  for (const Case& c : cases) {
    const SettingChange bias{"bias", {c.bias_before, 3, 2}, {c.bias_after, 3, 2},
                             {0, c.f0, c.r0}, {0, c.f1, c.r1}};
    EXPECT_EQ(settings_change_words(bias),
              std::string("your change, ") + c.want +
                  "; the lap time is not the measure (tyres and fuel move it)");
  }
}

TEST(lap_effects_mean, rounds_lock_counts_half_away_from_zero) {
  // Two counts of 0xFFFFFFFF must come back unchanged, so the sum needs more than 32 bits;
  // wrapped, the mean would be 0x7FFFFFFF.
  const LapEffects mean =
      lap_effects_mean(lap(kA, true, 0.2, 1, 0xFFFFFFFFu), lap(kA, true, 0.4, 2, 0xFFFFFFFFu));
  EXPECT_DOUBLE_EQ(mean.rear_spin_s, 0.3);
  EXPECT_EQ(mean.front_locks, 2u);
  EXPECT_EQ(mean.rear_locks, 0xFFFFFFFFu);
}

TEST(settings_change_pending, waits_for_two_clean_laps_at_the_new_setting) {
  const ControlSetting both{0.56, 5, 4};  // TC and ABS moved together
  struct Case {
    const char* what;
    std::vector<ControlLap> laps;
    std::optional<ControlSetting> latest;
    bool pending;
  };
  // Waiting ends at the second clean lap even for TC and ABS moved together, a change that gets no
  // report. An empty ring holds no earlier setting to compare with, so nothing waits.
  const std::vector<Case> cases = {
      {"no controls read", {lap(kA)}, std::nullopt, false},
      {"empty ring", {}, both, false},
      {"no change", {lap(kA), lap(kA)}, kA, false},
      {"changed just now", {lap(kA), lap(kA)}, both, true},
      {"one clean lap since", {lap(kA), lap(kA), lap(both, false), lap(both)}, both, true},
      {"two clean laps since", {lap(kA), lap(kA), lap(both, false), lap(both), lap(both)}, both, false},
      {"had its report", {lap(kA), lap(kA), lap(kB), lap(kB), lap(kB)}, kB, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(settings_change_pending(ring(c.laps, c.latest)), c.pending) << c.what;
    if (c.latest == both) {
      EXPECT_FALSE(settings_changes_seen(ring(c.laps, c.latest))) << c.what;
    }
  }
}

}  // namespace
}  // namespace wendivalo::engine

#include "engine/verdicts/damage_pace.h"

#include <gtest/gtest.h>

#include <string_view>

namespace wendivalo::engine {
namespace {

// Five laps of 100 s for us and about 101 s and 102 s for rivals 7 and 8 (a
// millisecond apart so each is a new lap), a hit at 1000 s, then `after`
// laps of ours and the rivals' from the given times on.
DamagePace raced(double ours_after, double rival7_after, double rival8_after, int after = 3) {
  DamagePace pace;
  double t = 100;
  for (int i = 0; i < 5; ++i, t += 100) {
    damage_pace_add_lap(pace, t, 100.0, SectorTimes{30, 40, 30}, true);
    damage_pace_add_rival_lap(pace, t, 7, 101.0 + i * 0.001);
    damage_pace_add_rival_lap(pace, t, 8, 102.0 + i * 0.001);
  }
  damage_pace_mark_hit(pace, 1000);
  t = 1200;
  for (int i = 0; i < after; ++i, t += 110) {
    damage_pace_add_lap(pace, t, ours_after, SectorTimes{30, 40, 30 + ours_after - 100}, true);
    damage_pace_add_rival_lap(pace, t, 7, rival7_after + i * 0.001);
    damage_pace_add_rival_lap(pace, t, 8, rival8_after + i * 0.001);
  }
  return pace;
}

TEST(damage_pace, cost_is_our_loss_less_the_class_drift) {
  // Rivals 0.4 and 0.6 s slower: drift 0.5.
  const std::optional<DamageCost> cost = damage_pace_cost(raced(101.5, 101.401, 102.601));
  ASSERT_TRUE(cost);
  ASSERT_TRUE(cost->class_drift_s);
  EXPECT_NEAR(*cost->class_drift_s, 0.5, 1e-9);
  EXPECT_NEAR(cost->cost_per_lap_s, 1.0, 1e-9);
  ASSERT_TRUE(cost->worst_sector);
  EXPECT_EQ(cost->worst_sector->sector, 3);
  EXPECT_NEAR(cost->worst_sector->loss_s, 1.5, 1e-9);

  // 0.3 s slower against a drift of 0.5: never below 0.
  const std::optional<DamageCost> none = damage_pace_cost(raced(100.3, 101.401, 102.601));
  ASSERT_TRUE(none);
  EXPECT_EQ(none->cost_per_lap_s, 0.0);

  // One rival measured after the hit (the other over 107 %): no drift.
  const std::optional<DamageCost> one = damage_pace_cost(raced(101.5, 101.401, 120.0));
  ASSERT_TRUE(one);
  EXPECT_FALSE(one->class_drift_s);
  EXPECT_NEAR(one->cost_per_lap_s, 1.5, 1e-9);
}

TEST(damage_pace, laps_after_the_hit_count_within_107_percent_and_when_begun_after_it) {
  struct Row {
    const char* what;
    double finished_at, lap_s;
    bool counts;
  };
  const Row rows[] = {
      {"107 % of the baseline", 1200, 107.0, true},
      {"above 107 %", 1200, 107.1, false},
      {"finished 60 s after the hit in 90 s: began before it", 1060, 90.0, false},
      {"a dirty lap", 1200, 100.0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    DamagePace pace;
    damage_pace_add_lap(pace, 900, 100.0, std::nullopt, true);
    damage_pace_mark_hit(pace, 1000);
    const bool dirty = std::string_view(row.what) == "a dirty lap";
    damage_pace_add_lap(pace, row.finished_at, row.lap_s, std::nullopt, !dirty);
    EXPECT_EQ(pace.laps_after.size(), row.counts ? 1u : 0u);
  }
}

TEST(damage_pace, baseline_is_frozen_once_and_later_hits_restart_the_measurement) {
  DamagePace pace;
  // A hit before any finished lap freezes nothing, and nothing after counts.
  damage_pace_mark_hit(pace, 50);
  damage_pace_add_lap(pace, 200, 100.0, std::nullopt, true);
  EXPECT_FALSE(pace.baseline);
  EXPECT_FALSE(damage_pace_cost(pace));

  DamagePace twice;
  for (const double lap : {100.0, 102.0, 101.0, 99.0, 103.0, 104.0}) {
    damage_pace_add_lap(twice, lap * 10, lap, std::nullopt, true);
  }
  EXPECT_EQ(twice.laps_before.size(), 5u);  // the oldest dropped
  damage_pace_mark_hit(twice, 2000);
  ASSERT_TRUE(twice.baseline);
  EXPECT_EQ(twice.baseline->lap_s, 102.0);  // median of 102, 101, 99, 103, 104
  EXPECT_FALSE(twice.baseline->sectors);
  damage_pace_add_lap(twice, 2200, 104.0, std::nullopt, true);
  damage_pace_mark_hit(twice, 2300);
  EXPECT_TRUE(twice.laps_after.empty());
  EXPECT_EQ(twice.baseline->lap_s, 102.0);
  // A lap of 0 or less never counts.
  damage_pace_add_lap(twice, 2500, 0.0, std::nullopt, true);
  EXPECT_TRUE(twice.laps_after.empty());
}

TEST(damage_pace, a_rival_lap_seen_on_many_snapshots_is_taken_once) {
  DamagePace pace;
  for (int tick = 0; tick < 100; ++tick) damage_pace_add_rival_lap(pace, 100 + tick, 3, 95.0);
  damage_pace_add_rival_lap(pace, 300, 3, std::nullopt);
  damage_pace_add_rival_lap(pace, 300, 3, 0.0);
  ASSERT_EQ(pace.rival_laps_before.at(3).size(), 1u);
  damage_pace_add_rival_lap(pace, 400, 3, 96.0);
  EXPECT_EQ(pace.rival_laps_before.at(3), (std::vector<double>{95.0, 96.0}));
}

TEST(damage_pace, worst_sector_needs_a_tenth_and_a_later_sector_wins_a_tie) {
  DamagePace pace;
  damage_pace_add_lap(pace, 100, 100.0, SectorTimes{30, 40, 30}, true);
  // Sectors without all three times above 0 do not count.
  damage_pace_add_lap(pace, 200, 100.0, SectorTimes{0, 40, 30}, true);
  EXPECT_EQ(pace.sectors_before.size(), 1u);
  damage_pace_mark_hit(pace, 250);
  damage_pace_add_lap(pace, 400, 101.05, SectorTimes{30.05, 40.5, 30.5}, true);
  std::optional<DamageCost> cost = damage_pace_cost(pace);
  ASSERT_TRUE(cost && cost->worst_sector);
  EXPECT_EQ(cost->worst_sector->sector, 3);
  EXPECT_EQ(cost->worst_sector->loss_s, 0.5);

  damage_pace_mark_hit(pace, 450);
  damage_pace_add_lap(pace, 600, 100.2, SectorTimes{30.05, 40.09, 30.06}, true);
  cost = damage_pace_cost(pace);
  ASSERT_TRUE(cost);
  EXPECT_FALSE(cost->worst_sector);
}

}  // namespace
}  // namespace wendivalo::engine

namespace wendivalo::engine {
namespace {

TEST(damage_pace_sector_medians, picks_the_sector_that_lost_most_later_on_a_tie) {
  const SectorTimes baseline{30.0, 40.0, 50.0};
  const std::vector<SectorTimes> after{{30.4, 40.7, 50.7}, {30.3, 40.6, 50.8}, {30.5, 40.8, 50.6}};
  const auto [sector, loss] = damage_pace_sector_medians(after, baseline, 0, 2, {0, -1e9});
  EXPECT_EQ(sector, 3);
  EXPECT_NEAR(loss, 0.7, 1e-9);
  // Without post-hit laps every sector counts as a loss of 0.
  const auto none = damage_pace_sector_medians({}, baseline, 0, 2, {0, -1e9});
  EXPECT_EQ(none, (std::pair<std::uint8_t, double>{3, 0.0}));
  // A running pair that no sector beats stays; a range past sector 3 stops there.
  const auto kept = damage_pace_sector_medians(after, baseline, 1, 7, {1, 2.0});
  EXPECT_EQ(kept, (std::pair<std::uint8_t, double>{1, 2.0}));
}

}  // namespace
}  // namespace wendivalo::engine

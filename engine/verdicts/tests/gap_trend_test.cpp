#include "engine/verdicts/gap_trend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string_view>
#include <vector>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

// Samples one 90 s lap apart, oldest first; the last one is the newest.
GapSamples laps_apart(std::initializer_list<double> gaps_oldest_first) {
  GapSamples samples;
  double t = 0;
  for (const double gap : gaps_oldest_first) {
    samples.push_back({t, gap});
    t += 90;
  }
  return samples;
}

TEST(gap_trend, pairs_take_the_nearest_sample_within_reach_and_the_older_on_a_tie) {
  // Lap 90: the targets are 180, 90 and 0; 91.5 and 88.5 tie for 90.
  const GapSamples samples = {{0, 3.0}, {88.5, 2.4}, {91.5, 2.6}, {180, 2.0}};
  EXPECT_EQ(gap_pairs(samples, 90), (std::vector<GapPair>{{0, 2.0}, {1, 2.4}, {2, 3.0}}));
  // 1.6 s away from the target is too far: no pair for one lap back.
  EXPECT_EQ(gap_pairs({{0, 3.0}, {88.4, 2.4}, {180, 2.0}}, 90),
            (std::vector<GapPair>{{0, 2.0}, {2, 3.0}}));
  // Gaps of a car behind are turned positive by the newest gap's sign.
  EXPECT_EQ(gap_pairs(laps_apart({0.5, -1.0}), 90), (std::vector<GapPair>{{0, 1.0}, {1, -0.5}}));
  EXPECT_TRUE(gap_pairs({}, 90).empty());
}

// The pairs searched by halves equal those of a walk over every sample, on
// time-ordered queues with repeated times and ties either side of a target.
TEST(gap_trend, pairs_by_halves_equal_the_walk_over_every_sample) {
  const auto walk_pairs = [](const GapSamples& samples, double lap_s) {
    std::vector<GapPair> pairs;
    if (samples.empty()) return pairs;
    const double sign = std::copysign(1.0, samples.back().gap_s);
    for (int k = 0; k <= 4; ++k) {
      const double target = samples.back().time_s - k * lap_s;
      const GapSample* best = nullptr;
      for (const GapSample& s : samples) {
        if (best == nullptr || std::fabs(s.time_s - target) < std::fabs(best->time_s - target))
          best = &s;
      }
      if (best != nullptr && std::fabs(best->time_s - target) <= 1.5)
        pairs.push_back(GapPair{static_cast<double>(k), sign * best->gap_s});
    }
    return pairs;
  };
  std::mt19937 random(7);
  std::uniform_int_distribution<int> step(0, 8);  // quarter seconds; 0 repeats a time
  std::uniform_real_distribution<double> gap(-3, 3);
  for (int round = 0; round < 300; ++round) {
    GapSamples samples;
    double t = 100;
    const int n = 1 + round % 120;
    for (int i = 0; i < n; ++i) {
      t += 0.25 * step(random);
      samples.push_back({t, gap(random)});
    }
    const double lap_s = 5 + (round % 7) * 0.25;
    ASSERT_EQ(gap_pairs(samples, lap_s), walk_pairs(samples, lap_s)) << round;
  }
}

TEST(gap_trend, band_and_median_of_the_slopes) {
  // Closing 0.3 s a lap over three laps back: six slopes, all -0.3.
  const std::optional<GapTrend> closing = verdict_gap_trend(laps_apart({2.9, 2.6, 2.3, 2.0}), 90);
  ASSERT_TRUE(closing);
  EXPECT_NEAR(closing->lo, -0.3, 1e-9);
  EXPECT_NEAR(closing->hi, -0.3, 1e-9);
  EXPECT_NEAR(closing->median, -0.3, 1e-9);

  // Three pairs, slopes 0.1, 0.25 and 0.4: lo is the first, hi the last.
  const std::optional<GapTrend> three = verdict_gap_trend(laps_apart({2.0, 2.4, 2.5}), 90);
  ASSERT_TRUE(three);
  EXPECT_NEAR(three->lo, 0.1, 1e-9);
  EXPECT_NEAR(three->median, 0.25, 1e-9);
  EXPECT_NEAR(three->hi, 0.4, 1e-9);

  // Five pairs, ten slopes 0, 0, 0, 0.3, 0.45, 0.5, 0.67, 0.9, 1.0, 1.1:
  // lo = s[0], hi = s[9], and the median the mean of s[4] and s[5].
  const std::optional<GapTrend> five = verdict_gap_trend(laps_apart({0, 0, 0, 0.9, 2.0}), 90);
  ASSERT_TRUE(five);
  EXPECT_DOUBLE_EQ(five->lo, 0.0);
  EXPECT_NEAR(five->hi, 1.1, 1e-9);
  EXPECT_NEAR(five->median, 0.475, 1e-9);

  // Less than two laps of samples: pairs for 0 and 1 laps only.
  EXPECT_FALSE(verdict_gap_trend(laps_apart({2.3, 2.0}), 90));
  EXPECT_FALSE(verdict_gap_trend({}, 90));
}

TEST(gap_trend, rate_a_minute) {
  struct Row {
    std::string_view what;
    GapSamples samples;
    std::optional<double> lap_s;
    bool interval_on;
    std::optional<double> want;
  };
  const Row rows[] = {
      {"clear closing trend", laps_apart({2.9, 2.6, 2.3, 2.0}), 90, true, -0.2},
      // Slopes -0.05, 0.075, 0.2: not clear, within 0.25 either way.
      {"steady", laps_apart({2.0, 2.2, 2.15}), 90, true, 0.0},
      // Slopes -0.05, 0.125, 0.3: neither clear nor steady.
      {"unclear", laps_apart({2.0, 2.3, 2.25}), 90, true, std::nullopt},
      // Slopes 0.12, 0.3, 0.48: lo above 0.1, rate from the median 0.3.
      {"clear opening trend", laps_apart({2.0, 2.48, 2.6}), 90, true, 0.2},
      {"too few pairs for a trend", laps_apart({2.3, 2.0}), 90, true, std::nullopt},
      // Without the trend: the first sample within a lap and a second.
      {"over one lap", {{0, 2.0}, {89, 2.3}, {180, 2.9}}, 90, false, 0.4},
      {"over one lap, car behind", {{0, -2.0}, {89, -2.3}, {180, -2.9}}, 90, false, 0.4},
      {"nothing near a lap old", {{0, 2.0}, {80, 2.3}, {180, 2.9}}, 90, false, std::nullopt},
      // A lap of 20 s or less: the oldest sample over at least 20 s.
      {"short lap uses the oldest", {{0, 2.0}, {10, 2.2}, {30, 2.5}}, 20, true, 1.0},
      {"no lap time uses the oldest", {{0, 2.0}, {30, 2.5}}, std::nullopt, true, 1.0},
      {"oldest too young", {{0, 2.0}, {19, 2.5}}, std::nullopt, true, std::nullopt},
      {"no samples", {}, 90, true, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    InstalledSwitches switches{{"sk.gap_interval", row.interval_on}};
    const std::optional<double> got = digest_gap_trend_per_min(row.lap_s, row.samples);
    ASSERT_EQ(got.has_value(), row.want.has_value());
    if (got) {
      EXPECT_DOUBLE_EQ(*got, *row.want);
    }
  }
  // Without the per-lap switch the lap time is not used: the oldest rule.
  InstalledSwitches switches{{"sk.gap_per_lap", false}};
  EXPECT_EQ(digest_gap_trend_per_min(90, {{0, 2.0}, {10, 2.2}, {30, 2.5}}), 1.0);
}

TEST(gap_trend, change_over_two_to_four_laps) {
  EXPECT_EQ(digest_gap_pairs_lap_ago(laps_apart({2.0, 2.1, 2.2, 2.3, 2.5}), 90),
            (GapChange{0.5, 4}));
  EXPECT_FALSE(digest_gap_pairs_lap_ago(laps_apart({2.0, 2.1, 2.2, 2.3, 2.49}), 90));
  // Only two laps back: the change and 2.
  const std::optional<GapChange> two = digest_gap_pairs_lap_ago(laps_apart({3.0, 2.6, 2.0}), 90);
  ASSERT_TRUE(two);
  EXPECT_NEAR(two->change_s, -1.0, 1e-9);
  EXPECT_EQ(two->laps, 2u);
  // The car passed in between: a pair on the other side gives nothing.
  EXPECT_FALSE(digest_gap_pairs_lap_ago(laps_apart({-1.0, 0.5, 2.0}), 90));
  EXPECT_FALSE(digest_gap_pairs_lap_ago(laps_apart({3.0, 2.0}), 90));
}

TEST(gap_trend, the_last_lap_alone) {
  // The lap ended 10 s before the newest sample.
  const GapSamples moved = {{0, 2.0}, {90, 2.3}, {100, 2.35}};
  EXPECT_TRUE(digest_gap_lap_ago(moved, 90, 10));
  const GapSamples still = {{0, 2.0}, {90, 2.15}, {100, 2.35}};
  EXPECT_FALSE(digest_gap_lap_ago(still, 90, 10));
  // A negative time ago counts as 0: the lap ends at the newest sample.
  EXPECT_TRUE(digest_gap_lap_ago({{10, 2.0}, {100, 2.35}}, 90, -5));
  // A reading missing at either end, or a car on the other side: false.
  EXPECT_FALSE(digest_gap_lap_ago({{0, 2.0}, {100, 2.35}}, 90, 10));
  EXPECT_FALSE(digest_gap_lap_ago({{0, -0.2}, {90, 0.3}}, 90, 0));
  EXPECT_FALSE(digest_gap_lap_ago({}, 90, 0));
}

}  // namespace
}  // namespace wendivalo::engine

/*
 * Feeds made-up readings to track_passes_new_lap and checks how it turns them into lock-up and
 * wheelspin episodes. A Drive keeps the clock, the lap number and the tracker from tick to tick,
 * so the order and length of ticks decide when an episode opens, grows, closes and is filed. The
 * tracker holds the open episode and the lists of three laps. The last tests fill such lists by
 * hand to check slip_worst_last_lap and slip_lock_corner_count, which only read them.
 */
#include "engine/verdicts/slip_episodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/verdicts/tests/verdict_test_values.h"

namespace wendivalo::engine {
namespace {

// Readings are speed, brake, throttle and steering, then four slips with the front pair first. A
// lock-up is a negative slip under braking, wheelspin a positive one under throttle.
SlipReadings locking(double slip = -0.3) { return {150, 0.8, 0, 0, {slip, -0.05, -0.05, -0.05}}; }
SlipReadings spinning(double slip = 0.3) { return {120, 0, 1, 0, {0.01, 0.01, slip, 0.02}}; }
SlipReadings rolling() { return {150, 0, 1, 0, {0, 0, 0, 0}}; }

// Holds one tracker for a whole run. A new Drive starts with no history, which is why the table
// tests make one for each row.
struct Drive {
  SlipTracker tracker;
  double t = 100;
  std::uint16_t lap = 1;

  void tick(const SlipReadings& r, double step = 0.01, bool watch = true) {
    t += step;
    // The first corner name is the one a lock-up is filed under, the second the one for wheelspin.
    track_passes_new_lap(tracker, t, lap, watch, "La Source", "Eau Rouge", r);
  }
  // Slips for `secs` seconds in 10 ms ticks, then rolls clear long enough to close.
  void slip_for(const SlipReadings& r, double secs) {
    // The opening tick starts an episode at 0 s, so only the ticks of the loop add time: 0.31 s
    // needs 31 more ticks after it.
    tick(r);
    // Rounding matters because a product such as 0.29 * 100 can land just below the whole number,
    // and truncation would then lose a tick.
    for (int i = 0; i < static_cast<int>(std::lround(secs * 100)); ++i) tick(r);
    tick(rolling(), 0.3);
  }
};

TEST(track_passes_new_lap, files_episodes_of_a_plausible_length) {
  struct Row {
    std::string_view what;
    SlipReadings readings;
    double secs;
    bool filed;
  };
  // The rows bracket the limits. A lock-up is dropped at 0.24 s and filed at 0.26 s, while
  // wheelspin needs more: 0.28 s is dropped and 0.32 s filed. Episodes that are too long are
  // dropped as well, at 2.5 s but not at 1.99 s.
  const Row rows[] = {
      {"lock 0.31 s", locking(), 0.31, true},   {"lock 0.2 s", locking(), 0.2, false},
      {"lock 0.26 s", locking(), 0.26, true},   {"lock 0.24 s", locking(), 0.24, false},
      {"lock 1.99 s", locking(), 1.99, true},   {"lock 2.5 s", locking(), 2.5, false},
      {"spin 0.28 s", spinning(), 0.28, false}, {"spin 0.32 s", spinning(), 0.32, true},
      {"lock 0.28 s", locking(), 0.28, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Drive drive;
    drive.slip_for(row.readings, row.secs);
    EXPECT_EQ(drive.tracker.open, std::nullopt);
    ASSERT_EQ(drive.tracker.this_lap.size(), row.filed ? 1u : 0u);
    if (!row.filed) continue;
    const SlipEpisode& e = drive.tracker.this_lap[0];
    EXPECT_NEAR(e.secs, row.secs, 1e-9);
    const bool lock = e.kind == SlipKind::lock;
    EXPECT_EQ(e.corner, lock ? "La Source" : "Eau Rouge");  // a spin is filed at the corner behind
    EXPECT_EQ(e.axle, lock ? SlipAxle::front : SlipAxle::rear);
  }
}

TEST(track_passes_new_lap, caps_the_time_step_and_bridges_short_gaps) {
  Drive drive;
  drive.tick(locking());
  drive.tick(locking(), 1.0);  // a stalled second counts 0.2 s
  drive.tick(locking(), 0.1);
  ASSERT_TRUE(drive.tracker.open);
  // The opening tick counts 0, the stalled one 0.2 and the last 0.1.
  EXPECT_NEAR(drive.tracker.open->secs, 0.3, 1e-9);
  // A slip unseen for 0.25 s or less goes on with the same episode; the
  // time it was unseen does not count.
  drive.tick(rolling(), 0.25);
  drive.tick(locking(), 0.001);
  ASSERT_TRUE(drive.tracker.open);
  // Only the 0.001 s step of the tick that sees the slip again is added to the 0.3 s.
  EXPECT_NEAR(drive.tracker.open->secs, 0.301, 1e-9);
  // Time going back adds nothing.
  drive.tick(locking(), -5);
  EXPECT_NEAR(drive.tracker.open->secs, 0.301, 1e-9);
}

TEST(track_passes_new_lap, watches_only_straight_fast_driving) {
  struct Row {
    std::string_view what;
    SlipReadings readings;
    bool watch;
  };
  // Each case below spoils one condition of readings that would otherwise open an episode. The
  // steering is negative to show that its size matters, not its direction.
  SlipReadings turned = locking();
  turned.steering = -0.8;
  SlipReadings slow = locking();
  slow.speed_kmh = 50;
  SlipReadings light_brake = locking();
  light_brake.brake = 0.29;
  SlipReadings light_throttle = spinning();
  light_throttle.throttle = 0.49;
  const Row rows[] = {{"wheel turned", turned, true},
                      {"50 km/h", slow, true},
                      {"not watching", locking(), false},
                      {"brake under 0.3", light_brake, true},
                      {"throttle under 0.5", light_throttle, true},
                      {"slip of -0.2", locking(-0.2), true},
                      {"slip of 0.2", spinning(0.2), true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Drive drive;
    // Without a clear tick at the end, a detected slip would still be open after these 0.49 s, so
    // the open episode has to be checked as well as the list.
    for (int i = 0; i < 50; ++i) drive.tick(row.readings, 0.01, row.watch);
    EXPECT_EQ(drive.tracker.open, std::nullopt);
    EXPECT_TRUE(drive.tracker.this_lap.empty());
  }
}

TEST(track_passes_new_lap, picks_the_axle_that_slips_more) {
  struct Row {
    std::string_view what;
    std::array<double, 4> slips;
    SlipKind kind;
    SlipAxle axle;
  };
  // The axle with the harder slip wins, and a tie goes to the rear. A NaN wheel is passed over
  // without hiding the reading beside it.
  const Row rows[] = {
      {"front locks harder", {-0.1, -0.3, -0.25, 0}, SlipKind::lock, SlipAxle::front},
      {"rear locks harder", {-0.25, 0, -0.3, 0}, SlipKind::lock, SlipAxle::rear},
      {"equal: rear", {-0.3, 0, 0, -0.3}, SlipKind::lock, SlipAxle::rear},
      {"no reading beside a lock", {kNan, -0.3, -0.25, kNan}, SlipKind::lock, SlipAxle::front},
      {"front spins", {0.5, 0, 0.3, 0}, SlipKind::spin, SlipAxle::front},
      {"equal spin: rear", {0.3, 0, 0.3, 0}, SlipKind::spin, SlipAxle::rear},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Drive drive;
    // Brake and throttle both pressed: a lock-up is looked for first.
    drive.tick({150, 0.5, 0.6, 0, row.slips});
    ASSERT_TRUE(drive.tracker.open);
    EXPECT_EQ(drive.tracker.open->kind, row.kind);
    EXPECT_EQ(drive.tracker.open->axle, row.axle);
  }
  // Four unreadable wheels detect nothing.
  Drive drive;
  // Both pedals are fully down, so only the missing slips can keep an episode from opening.
  drive.tick({150, 1, 1, 0, {kNan, kNan, kNan, kNan}});
  EXPECT_EQ(drive.tracker.open, std::nullopt);
}

TEST(track_passes_new_lap, closes_a_lock_up_when_wheelspin_follows) {
  Drive drive;
  drive.tick(locking());
  // These 30 ticks bring the lock-up to 0.3 s, long enough to be filed once it closes.
  for (int i = 0; i < 30; ++i) drive.tick(locking());
  drive.tick(rolling(), 0.1);
  drive.tick(spinning(), 0.1);  // within 0.25 s of the lock-up
  ASSERT_EQ(drive.tracker.this_lap.size(), 1u);
  EXPECT_EQ(drive.tracker.this_lap[0].kind, SlipKind::lock);
  ASSERT_TRUE(drive.tracker.open);
  EXPECT_EQ(drive.tracker.open->kind, SlipKind::spin);
  EXPECT_EQ(drive.tracker.open->corner, "Eau Rouge");
  // The new episode starts from zero; the 0.1 s step that led to it is not credited.
  EXPECT_EQ(drive.tracker.open->secs, 0);
}

TEST(track_passes_new_lap, moves_the_lap_lists_on) {
  Drive drive;
  drive.lap = 4;
  drive.slip_for(locking(), 0.4);
  drive.lap = 5;
  drive.tick(locking());
  for (int i = 0; i < 40; ++i) drive.tick(locking());
  drive.lap = 6;  // the open lock-up is filed into lap 5's list before it moves
  // This step is only 0.01 s, too short to close the episode as a gap, so it is the lap change
  // that files it. Lap 4's list then moves to lap_before and lap 5's to last_lap.
  drive.tick(rolling());
  EXPECT_EQ(drive.tracker.lap_before.size(), 1u);
  EXPECT_EQ(drive.tracker.last_lap.size(), 1u);
  EXPECT_TRUE(drive.tracker.this_lap.empty());
  EXPECT_EQ(drive.tracker.open, std::nullopt);

  // Puts an episode into this_lap too, so that all three lists have something to lose when the lap
  // number jumps from 6 to 8.
  drive.slip_for(spinning(), 0.4);
  drive.lap = 8;  // a skipped lap number empties everything
  drive.tick(rolling());
  EXPECT_TRUE(drive.tracker.lap_before.empty());
  EXPECT_TRUE(drive.tracker.last_lap.empty());
  EXPECT_TRUE(drive.tracker.this_lap.empty());
  EXPECT_EQ(drive.tracker.lap, 8);
}

SlipEpisode episode(std::optional<std::string> corner, SlipKind kind, SlipAxle axle, double secs,
                    double last_s = 0) {
  // The struct takes its times before kind and axle, unlike this helper's parameters.
  return SlipEpisode{std::move(corner), secs, last_s, kind, axle};
}

TEST(slip_worst_last_lap, sums_the_episodes_of_a_corner) {
  SlipTracker tracker;
  EXPECT_EQ(slip_worst_last_lap(tracker), std::nullopt);
  tracker.last_lap = {episode("La Source", SlipKind::lock, SlipAxle::front, 0.4, 10),
                      episode("Les Combes", SlipKind::spin, SlipAxle::rear, 0.35, 40),
                      episode("La Source", SlipKind::lock, SlipAxle::front, 0.3, 110)};
  const auto worst = slip_worst_last_lap(tracker);
  ASSERT_TRUE(worst);
  // The two La Source lock-ups add up to 0.7 s against 0.35 s for Les Combes. The time is the
  // first one's 10, not the later 110.
  EXPECT_EQ(*worst, (SlipWorst{"La Source", 0.7, 10, SlipKind::lock, SlipAxle::front, false}));

  // Again: any La Source lock-up of the lap before, whatever the axle.
  tracker.lap_before = {episode("La Source", SlipKind::spin, SlipAxle::front, 0.4)};
  // Wheelspin at the same corner and axle does not count as a repeat of a lock-up.
  EXPECT_FALSE(slip_worst_last_lap(tracker)->again);
  tracker.lap_before.push_back(episode("La Source", SlipKind::lock, SlipAxle::rear, 0.4));
  EXPECT_TRUE(slip_worst_last_lap(tracker)->again);

  // Equal sums go to the later group; a group apart by axle stays apart.
  tracker.last_lap = {episode("La Source", SlipKind::lock, SlipAxle::front, 0.5),
                      episode("La Source", SlipKind::lock, SlipAxle::rear, 0.5),
                      episode(std::nullopt, SlipKind::spin, SlipAxle::rear, 0.25),
                      episode(std::nullopt, SlipKind::spin, SlipAxle::rear, 0.25)};
  // Three groups tie at 0.5 s, the two unnamed episodes counting as one group. Merging the axles
  // would give La Source 1.0 s and the win.
  EXPECT_EQ(slip_worst_last_lap(tracker)->corner, std::nullopt);
  tracker.last_lap.pop_back();
  // With one unnamed episode gone, that group falls to 0.25 s and the tie is between the two La
  // Source axles.
  EXPECT_EQ(slip_worst_last_lap(tracker)->axle, SlipAxle::rear);
  EXPECT_EQ(slip_worst_last_lap(tracker)->corner, "La Source");
}

TEST(slip_lock_corner_count, counts_distinct_corners_of_one_axle) {
  const std::vector<SlipEpisode> episodes = {
      episode("La Source", SlipKind::lock, SlipAxle::front, 0.3),
      episode("La Source", SlipKind::lock, SlipAxle::front, 0.3),
      episode("Les Combes", SlipKind::lock, SlipAxle::front, 0.3),
      episode("Pouhon", SlipKind::spin, SlipAxle::front, 0.3),
      episode("Fagnes", SlipKind::lock, SlipAxle::rear, 0.3),
  };
  // La Source counts once despite its two lock-ups, and Pouhon is left out because it was
  // wheelspin.
  EXPECT_EQ(slip_lock_corner_count(episodes, SlipAxle::front), 2u);
  EXPECT_EQ(slip_lock_corner_count(episodes, SlipAxle::rear), 1u);
  std::vector<SlipEpisode> unnamed = episodes;
  unnamed.push_back(episode(std::nullopt, SlipKind::lock, SlipAxle::front, 0.3));
  unnamed.push_back(episode(std::nullopt, SlipKind::lock, SlipAxle::front, 0.3));
  // Episodes without a corner cannot be matched to each other, so each counts as its own: 2 named
  // and 2 unnamed make 4. slip_worst_last_lap groups them instead.
  EXPECT_EQ(slip_lock_corner_count(unnamed, SlipAxle::front), 4u);
  EXPECT_EQ(slip_lock_corner_count({}, SlipAxle::front), 0u);
}

}  // namespace
}  // namespace wendivalo::engine

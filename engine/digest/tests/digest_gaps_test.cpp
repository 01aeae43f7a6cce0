#include "engine/digest/digest_gaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/features/tests/installed_switches.h"
#include "engine/verdicts/gap_trend.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;

constexpr double kShortLapM = 1000;

CarSnapshot at_progress(std::int32_t id, double progress) {
  CarSnapshot c;
  c.car_id = id;
  c.laps = static_cast<std::int16_t>(std::floor(progress));
  c.lap_distance_m = (progress - c.laps) * kShortLapM;
  return c;
}

// The player at 12.30 laps with a best lap of 100 s; the rival at 12.95.
struct GapFixture {
  DigestState state;
  CarSnapshot me = at_progress(0, 12.30);
  CarSnapshot rival = at_progress(1, 12.95);

  GapFixture() {
    me.is_player = true;
    me.best_lap_s = 100.0;
    state.last_tick_at = 1000;
  }
  // The rival's trail passing 12.30 `ago_s` before now.
  void trail_passed(double ago_s) {
    Trail& trail = state.trails[rival.car_id];
    trail.push_back({1000 - ago_s - 1, 12.29});
    trail.push_back({1000 - ago_s + 1, 12.31});
  }
};

void expect_gap(const Gap& got, std::uint8_t kind, double value) {
  EXPECT_EQ(got.kind, kind);
  EXPECT_NEAR(got.value, value, 1e-9);
}

TEST(digest_gap_between, estimate_measured_and_untrusted_trail) {
  {
    GapFixture f;
    expect_gap(digest_gap_between(f.state, f.me, f.rival, kShortLapM), kGapEstimated, 65.0);
  }
  {
    GapFixture f;
    f.trail_passed(20);
    expect_gap(digest_gap_between(f.state, f.me, f.rival, kShortLapM), kGapMeasured, 20.0);
    // Car order changes only whose lap is the reference; the trail is the car ahead's.
    f.rival.best_lap_s = 10.0;
    expect_gap(digest_gap_between(f.state, f.rival, f.me, kShortLapM), kGapMeasured, 20.0);
    f.rival.best_lap_s = 5.0;  // 20 s is more than 3 × 3.25 + 1
    expect_gap(digest_gap_between(f.state, f.rival, f.me, kShortLapM), kGapEstimated, 3.25);
  }
  {
    GapFixture f;
    f.trail_passed(300);  // more than 3 × 65 + 1
    expect_gap(digest_gap_between(f.state, f.me, f.rival, kShortLapM), kGapEstimated, 65.0);
  }
  {
    // No lap time of the player's: the game's gaps to the leader.
    GapFixture f;
    f.me.best_lap_s.reset();
    f.me.time_behind_leader_s = 30.5;
    f.rival.time_behind_leader_s = 10.0;
    expect_gap(digest_gap_between(f.state, f.me, f.rival, kShortLapM), kGapFromGame, 20.5);
    f.me.last_lap_s = 90.0;
    expect_gap(digest_gap_between(f.state, f.me, f.rival, kShortLapM), kGapEstimated, 58.5);
  }
  {
    GapFixture f;
    f.me = at_progress(0, 11.9);
    f.rival = at_progress(1, 13.0);
    expect_gap(digest_gap_between(f.state, f.me, f.rival, kShortLapM), kGapNone, 1.1);
  }
}

TEST(digest_trail_time_at, first_bracketing_pair_from_the_oldest) {
  DigestState state;
  EXPECT_EQ(digest_trail_time_at(state, 3, 1.0), std::nullopt);
  Trail& trail = state.trails[3];
  trail.push_back({10, 1.00});
  EXPECT_EQ(digest_trail_time_at(state, 3, 1.0), std::nullopt);  // one sample
  trail.push_back({20, 1.10});
  trail.push_back({30, 1.10});   // standing
  trail.push_back({40, 1.095});  // a small step back
  trail.push_back({50, 1.20});
  EXPECT_NEAR(*digest_trail_time_at(state, 3, 1.05), 15, 1e-9);
  EXPECT_NEAR(*digest_trail_time_at(state, 3, 1.10), 20, 1e-9);
  EXPECT_NEAR(*digest_trail_time_at(state, 3, 1.097), 19.7, 1e-9);  // not the later 40-50 pair
  EXPECT_NEAR(*digest_trail_time_at(state, 3, 1.15), 40 + 10 * 0.055 / 0.105, 1e-9);
  EXPECT_EQ(digest_trail_time_at(state, 3, 0.99), std::nullopt);
  EXPECT_EQ(digest_trail_time_at(state, 3, 1.21), std::nullopt);

  Trail& standing = state.trails[4];
  for (const TrailPoint p : {TrailPoint{5, 2.0}, {6, 2.0}, {7, 2.1}}) standing.push_back(p);
  EXPECT_EQ(digest_trail_time_at(state, 4, 2.0), 5.0);
}

// The trail's search by halves must answer as the walk from the oldest pair
// does, while a step back is in the trail and after it has been trimmed off.
TEST(digest_trail_time_at, answers_as_the_walk_from_the_oldest_pair) {
  const auto walk = [](const Trail& trail, double p) -> std::optional<double> {
    for (std::size_t i = 0; i + 1 < trail.size(); ++i) {
      const TrailPoint& a = trail[i];
      const TrailPoint& b = trail[i + 1];
      if (a.progress <= p && p <= b.progress) {
        return b.progress == a.progress
                   ? a.at
                   : a.at + (b.at - a.at) * (p - a.progress) / (b.progress - a.progress);
      }
    }
    return std::nullopt;
  };
  std::mt19937 random(7);
  std::uniform_real_distribution<double> step(0, 0.01);
  std::uniform_int_distribution<int> kind(0, 9);
  for (int round = 0; round < 200; ++round) {
    DigestState state;
    Trail& trail = state.trails[1];
    double p = 3;
    for (int i = 0; i < 60; ++i) {
      const int k = kind(random);
      // Mostly rising, sometimes standing, now and then a step back.
      p += k == 0 ? 0 : (k == 1 && i < 30 ? -0.004 : step(random));
      trail.push_back({i * 0.1, p});
    }
    for (int trimmed = 0; trimmed < 35; ++trimmed) {
      for (int q = 0; q < 20; ++q) {
        const double at =
            trail.front().progress - 0.01 + (p - trail.front().progress + 0.02) * q / 19;
        const std::optional<double> want = walk(trail, at);
        const std::optional<double> got = digest_trail_time_at(state, 1, at);
        ASSERT_EQ(got.has_value(), want.has_value()) << round << " " << trimmed << " " << at;
        if (want) {
          ASSERT_DOUBLE_EQ(*got, *want);
        }
      }
      trail.pop_front();
    }
    EXPECT_EQ(trail.falls, 0u);  // every step back lay in the first 30 samples
  }
  DigestState state;
  state.trails[1].push_back({0, std::nan("")});
  state.trails[1].push_back({1, 2.0});
  EXPECT_EQ(state.trails[1].falls, 1u);
  EXPECT_EQ(digest_trail_time_at(state, 1, 2.0), std::nullopt);
  state.trails[1].pop_front();
  state.trails[1].push_back({2, 2.5});
  EXPECT_EQ(state.trails[1].falls, 0u);
  EXPECT_EQ(digest_trail_time_at(state, 1, 2.25), 1.5);
  EXPECT_EQ(digest_trail_time_at(state, 1, std::nan("")), std::nullopt);
}

// A clock that went back (or a NaN time) is counted while it is in the
// trail, so the readers that search its times by halves walk it instead.
TEST(digest_trail, counts_the_times_that_do_not_rise) {
  Trail trail;
  for (const double at : {1.0, 2.0, 2.0, 3.0}) trail.push_back({at, at});
  EXPECT_EQ(trail.time_falls, 0u);
  trail.push_back({2.5, 3.5});  // the clock went back
  trail.push_back({std::nan(""), 3.6});
  trail.push_back({4.0, 3.7});  // after a NaN, also no rise
  EXPECT_EQ(trail.time_falls, 3u);
  while (trail.size() > 2) trail.pop_front();
  EXPECT_EQ(trail.time_falls, 1u);  // NaN, then 4: still no rise
  trail.pop_front();
  EXPECT_EQ(trail.time_falls, 0u);
  trail.push_back({1.0, 4.0});
  EXPECT_EQ(trail.time_falls, 1u);
  trail.clear();
  EXPECT_EQ(trail.time_falls, 0u);
}

// The player P5, the other car P4 just ahead with a confirmed off 5 s ago;
// the game gives the player 1.0 s behind it.
struct ReconcileFixture : GapFixture {
  ReconcileFixture(double trail_gap_s) {
    me = at_progress(0, 12.30);
    rival = at_progress(1, 12.314);  // 1.4 s estimated
    me.best_lap_s = 100.0;
    me.place = 5;
    me.class_place = 3;
    rival.place = 4;
    me.time_behind_next_s = 1.0;
    if (trail_gap_s > 0) trail_passed(trail_gap_s);
    state.rival_offs_confirmed[1] = RivalOff{994, 995, "T1", 1};
  }
};

TEST(digest_reconciled_gap, the_game_wins_after_something_recent) {
  {
    InstalledSwitches s{{"pe.gap_reconcile", false}};
    ReconcileFixture f(1.4);
    expect_gap(digest_reconciled_gap(f.state, f.me, f.rival, kShortLapM), kGapMeasured, 1.4);
  }
  {
    ReconcileFixture f(1.4);  // measured and contradicted: no usable gap
    expect_gap(digest_reconciled_gap(f.state, f.me, f.rival, kShortLapM), kGapNone, 1.0);
  }
  {
    ReconcileFixture f(0);  // estimated: the game's figure
    expect_gap(digest_reconciled_gap(f.state, f.me, f.rival, kShortLapM), kGapFromGame, 1.0);
    f.me.time_behind_next_s = 1.25;  // 0.15 apart: kept
    expect_gap(digest_reconciled_gap(f.state, f.me, f.rival, kShortLapM), kGapEstimated, 1.4);
    f.me.time_behind_next_s = std::nan("");
    expect_gap(digest_reconciled_gap(f.state, f.me, f.rival, kShortLapM), kGapEstimated, 1.4);
  }
  {
    // Not next to each other, or a place unknown: unchanged.
    ReconcileFixture f(1.4);
    f.rival.place = 3;
    expect_gap(digest_reconciled_gap(f.state, f.me, f.rival, kShortLapM), kGapMeasured, 1.4);
    f.me.place = 1;
    f.rival.place = 0;
    expect_gap(digest_reconciled_gap(f.state, f.me, f.rival, kShortLapM), kGapMeasured, 1.4);
  }
  {
    // The other car behind: its own gap to the car ahead counts.
    ReconcileFixture f(0);
    f.rival.place = 6;
    f.rival.time_behind_next_s = 0.7;
    expect_gap(digest_reconciled_gap(f.state, f.me, f.rival, kShortLapM), kGapFromGame, 0.7);
  }
  {
    // Nothing recent: the off is 20 s old; then the player's off, then a
    // place change 10 s ago count.
    ReconcileFixture f(1.4);
    f.state.rival_offs_confirmed[1].last_at = 980;
    expect_gap(digest_reconciled_gap(f.state, f.me, f.rival, kShortLapM), kGapMeasured, 1.4);
    f.state.last_off = LastOff{985, 985.5, "T2", false};
    expect_gap(digest_reconciled_gap(f.state, f.me, f.rival, kShortLapM), kGapNone, 1.0);
    f.state.last_off.reset();
    f.state.race_place_ring.push_back({989, 4});  // 11 s ago
    f.state.race_place_ring.push_back({990, 3});
    expect_gap(digest_reconciled_gap(f.state, f.me, f.rival, kShortLapM), kGapMeasured, 1.4);
    f.state.race_place_ring.push_back({991, 4});
    f.state.race_place_ring.push_back({995, 3});
    expect_gap(digest_reconciled_gap(f.state, f.me, f.rival, kShortLapM), kGapNone, 1.0);
  }
}

// The tick notes the race place ring's last 10 s once; the readers then
// answer from the note as from the ring itself, and read the ring again once
// it or the clock moved past the note.
TEST(digest_reconciled_gap, the_noted_places_answer_as_the_ring) {
  struct Row {
    std::vector<PlaceSample> ring;
    std::uint8_t class_place;
  };
  const std::vector<Row> rows = {
      {{}, 3},
      {{{995, 3}}, 3},
      {{{995, 4}}, 3},
      {{{989, 4}, {990, 3}, {999, 3}}, 3},  // the other place 11 s ago
      {{{991, 4}, {995, 3}, {999, 3}}, 3},  // two places within the 10 s
      {{{991, 3}, {995, 4}, {999, 4}}, 4},
      {{{991, 4}, {995, 4}, {999, 4}}, 3},  // one place, not the car's
      {{{995, 3}, {std::nan(""), 4}}, 3},   // a NaN time ends the walk
      {{{999, 3}, {992, 4}, {995, 3}}, 3},  // a clock that went back
  };
  for (std::size_t r = 0; r < rows.size(); ++r) {
    ReconcileFixture f(1.4);
    f.state.rival_offs_confirmed[1].last_at = 970;  // no recent off
    f.me.class_place = rows[r].class_place;
    for (const PlaceSample& sample : rows[r].ring) f.state.race_place_ring.push_back(sample);
    const Gap walked = digest_reconciled_gap(f.state, f.me, f.rival, kShortLapM);
    digest_recent_places_note(f.state);
    const Gap noted = digest_reconciled_gap(f.state, f.me, f.rival, kShortLapM);
    EXPECT_EQ(noted.kind, walked.kind) << r;
    EXPECT_EQ(noted.value, walked.value) << r;
    // A sample the note has not seen: the ring is read again.
    f.state.race_place_ring.push_back({1000, static_cast<std::uint8_t>(rows[r].class_place + 1)});
    expect_gap(digest_reconciled_gap(f.state, f.me, f.rival, kShortLapM), kGapNone, 1.0);
  }
}

// A rival 3 s ahead whose gap samples give a rate a minute from the oldest
// rule (no lap of the player's kept yet).
struct TrendFixture : GapFixture {
  TrendFixture(double rate_per_min, double best_lap_s) {
    rival = at_progress(1, 12.33);
    me.best_lap_s = best_lap_s;
    state.gap_samples[1] = {{900, 3.0}, {960, 3.0 + rate_per_min}};
  }
};

TEST(digest_gap_trend_word, change_a_lap_against_the_threshold) {
  struct Row {
    double rate;
    double lap_s;
    bool interval;
    const char* want;
  };
  const Row rows[] = {
      {-0.2, 60, true, "closing"}, {-0.1, 60, true, "closing"},  {-0.1, 60, false, "steady"},
      {0.1, 60, true, "opening"},  {0.1, 60, false, "steady"},   {0.2, 60, false, "opening"},
      {0.0, 60, true, "steady"},   {0.1, 100, false, "opening"},  // 0.17 a lap
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.rate << " on " << row.lap_s << " s");
    InstalledSwitches s{{"sk.gap_interval", row.interval}};
    TrendFixture f(row.rate, row.lap_s);
    snapshot::GameSnapshot snap;
    snap.session.track_length_m = kShortLapM;
    EXPECT_EQ(digest_gap_trend_word(f.state, f.me, f.rival, snap), row.want);
    // The facts build hands the rate it worked out already: the same word.
    const std::optional<double> rate =
        digest_gap_trend_per_min(newest_recent_lap(f.state), f.state.gap_samples.at(1));
    EXPECT_EQ(digest_gap_trend_word_of_rate(f.state, f.me, rate), row.want);
  }
}

TEST(digest_gap_trend_word, none_from_no_rate) {
  TrendFixture f(-0.2, 60);
  EXPECT_EQ(digest_gap_trend_word_of_rate(f.state, f.me, std::nullopt), std::nullopt);
  f.me.best_lap_s.reset();
  EXPECT_EQ(digest_gap_trend_word_of_rate(f.state, f.me, -0.2), std::nullopt);
}

TEST(digest_gap_trend_word, none_without_samples_lap_or_a_near_gap) {
  snapshot::GameSnapshot snap;
  snap.session.track_length_m = kShortLapM;
  TrendFixture f(-0.2, 60);
  f.state.gap_samples.clear();
  EXPECT_EQ(digest_gap_trend_word(f.state, f.me, f.rival, snap), std::nullopt);

  TrendFixture far(-0.2, 60);
  far.rival = at_progress(1, 12.50);  // 12 s
  EXPECT_EQ(digest_gap_trend_word(far.state, far.me, far.rival, snap), std::nullopt);

  TrendFixture no_lap(-0.2, 60);
  no_lap.me.best_lap_s.reset();
  no_lap.me.time_behind_leader_s = 3;
  EXPECT_EQ(digest_gap_trend_word(no_lap.state, no_lap.me, no_lap.rival, snap), std::nullopt);
  // The newest lap kept serves instead, and the rate is then taken over it.
  InstalledSwitches s{{"sk.gap_interval", false}};
  no_lap.state.recent_laps = {61.0};
  no_lap.state.gap_samples[1] = {{898, 3.6}, {958, 3.0}};
  EXPECT_EQ(digest_gap_trend_word(no_lap.state, no_lap.me, no_lap.rival, snap), "closing");
}

struct ReachFixture : GapFixture {
  snapshot::GameSnapshot snap;
  explicit ReachFixture(double gap_s) {
    rival = at_progress(1, 12.30 + gap_s / 100);
    snap.session.session_kind = snapshot::SessionKind::race;
    snap.session.track_length_m = kShortLapM;
  }
  std::optional<ReachVerdict> reach(std::optional<double> laps_left) const {
    return digest_rival_reach(state, me, rival, snap, laps_left);
  }
};

TEST(digest_rival_reach, out_of_reach_without_a_trend) {
  const std::optional<ReachVerdict> far = ReachFixture(40).reach(10);
  ASSERT_TRUE(far);
  EXPECT_EQ(*far, (ReachVerdict{"out_of_reach", 0, 0, 10}));
  EXPECT_EQ(ReachFixture(15).reach(10), std::nullopt);

  ReachFixture f(40);
  EXPECT_EQ(f.reach(std::nullopt), std::nullopt);
  EXPECT_EQ(f.reach(0.2), std::nullopt);
  f.rival.in_pits = true;
  EXPECT_EQ(f.reach(10), std::nullopt);
  f.rival.in_pits = false;
  f.state.gap_holds[1] = GapHold{true, 0};
  EXPECT_EQ(f.reach(10), std::nullopt);
  {
    InstalledSwitches s{{"s4.rate_no_loss", false}};
    EXPECT_TRUE(f.reach(10));
  }
  f.snap.session.session_kind = snapshot::SessionKind::practice;
  EXPECT_EQ(f.reach(10), std::nullopt);
}

TEST(digest_rival_reach, trend_of_the_gap_samples_gives_the_verdict) {
  ReachFixture f(5);
  f.state.recent_laps = {100.0};
  // 0.5 s a lap closing over three laps of samples.
  f.state.gap_samples[1] = {{700, 6.5}, {800, 6.0}, {900, 5.5}, {1000, 5.0}};
  EXPECT_EQ(f.reach(20), (ReachVerdict{"reachable", 1.0, 0.5, 20}));

  InstalledSwitches s{{"sk.gap_per_lap", false}};
  EXPECT_EQ(f.reach(20), std::nullopt);  // 5 s is within reach of the simple rule
}

}  // namespace
}  // namespace wendivalo::engine

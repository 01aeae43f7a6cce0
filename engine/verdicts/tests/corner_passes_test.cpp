#include "engine/verdicts/corner_passes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/verdicts/tests/synthetic_lap.h"

namespace wendivalo::engine {
namespace {

using testing::kSpaLapM;
using testing::kSpaTrack;
using testing::kTickS;
using testing::SyntheticPlan;

// A book over hand-placed corners, for ticks written out one by one.
struct SmallTrack {
  TrackGuide guide;
  CornerBook book;

  SmallTrack(double lap_m, const std::vector<double>& starts) {
    guide.name = "Small";
    guide.lap_m = lap_m;
    for (double s : starts) {
      guide.corners.push_back(GuideCorner{GuideCornerSpan{s, s + 50}, "C" + std::to_string(s),
                                          "", "medium", true, false});
    }
    corner_book_set_track(book, "", lap_m);  // no guide: set up by hand below
    book.track = "Small";
    book.guide = &guide;
    corner_book_take_corners(book, guide);
  }

  void tick(double t, std::uint16_t lap, double d, double speed, double brake = 0,
            double throttle = 0, bool racing = true, bool clean = true) {
    track_record_corner_passes(book, t, "Small", *guide.lap_m, lap, d, racing, clean,
                               PassReadings{speed, brake, throttle, false, false});
  }
};

struct SpaExpect {
  std::optional<double> brake_m;
  double min_kmh, throttle_m, exit_kmh, time_s;
};

// What the car did in corner k's pass according to the speed profile.
SpaExpect spa_expect(const SyntheticPlan& plan, std::size_t k) {
  const testing::SyntheticCorner& c = plan[k];
  const testing::SyntheticCorner& next = plan[(k + 1) % plan.size()];
  SpaExpect e;
  if (c.start_m - c.brake_at_m < 150) e.brake_m = c.start_m - c.brake_at_m;
  e.min_kmh = c.min_kmh;
  e.throttle_m = c.apex_m + 2 / testing::kPickUpKmhPerM - c.start_m;
  e.exit_kmh = testing::synthetic_speed_kmh(plan, next.start_m);
  e.time_s = testing::synthetic_time_s(plan, c.start_m, next.start_m);
  return e;
}

// Within what one 60 Hz tick can move the figures at 250 km/h.
void expect_pass(const BookPass& pass, const SpaExpect& e) {
  ASSERT_EQ(pass.brake_m.has_value(), e.brake_m.has_value());
  if (e.brake_m) {
    EXPECT_NEAR(*pass.brake_m, *e.brake_m, 1e-6);  // the crossing is interpolated
  }
  EXPECT_GE(pass.min_kmh, e.min_kmh - 1e-9);
  EXPECT_LE(pass.min_kmh, e.min_kmh + 1.5);
  ASSERT_TRUE(pass.throttle_m);
  EXPECT_GE(*pass.throttle_m, e.throttle_m - 1e-9);
  EXPECT_LE(*pass.throttle_m, e.throttle_m + 1.2);
  // The tick that sees the next line may be up to one tick past it.
  EXPECT_LE(pass.exit_kmh, e.exit_kmh + 1e-9);
  EXPECT_GE(pass.exit_kmh, e.exit_kmh - 2);
}

TEST(track_record_corner_passes, cuts_spa_laps_into_the_passes_driven) {
  const SyntheticPlan plan = testing::spa_plan();
  CornerBook book;
  // From lap 0 after Stavelot to lap 3 past La Source: the Bus Stop is
  // completed three times, every other corner twice.
  testing::synthetic_feed(book, testing::synthetic_drive({plan, plan, plan}, 0, 5000, 500));
  ASSERT_EQ(book.corners.size(), 7u);

  const std::vector<double> brake_before = {100, 100, 80, -20, 90, 80, 140};
  for (std::size_t k = 0; k < 7; ++k) {
    SCOPED_TRACE(book.corners[k]->name);
    const SpaExpect e = spa_expect(plan, k);
    EXPECT_EQ(e.brake_m, brake_before[k]);
    ASSERT_TRUE(book.last_pass[k]);
    expect_pass(*book.last_pass[k], e);
    ASSERT_TRUE(book.last_time[k]);
    EXPECT_NEAR(book.last_time[k]->time_s, e.time_s, 0.002);
    const std::size_t laps = k == 6 ? 3 : 2;
    EXPECT_EQ(book.times[k].size(), laps);
    EXPECT_EQ(book.recent_passes[k].size(), laps);
    for (double t : book.times[k]) EXPECT_NEAR(t, e.time_s, 0.002);
    ASSERT_TRUE(book.best_time[k]);
    EXPECT_LE(*book.best_time[k], book.last_time[k]->time_s);
    ASSERT_TRUE(book.best_pass[k]);
    expect_pass(*book.best_pass[k], e);
  }

  // ABS while the pedal is fully down into La Source: the part before the
  // line belongs to the Bus Stop's pass. TC behind the apex of Les Combes.
  // A tick counts whole when its flag is on at its end: up to two ticks apart.
  const auto abs_on = [&](double d) { return testing::synthetic_readings(plan, d).abs_active; };
  EXPECT_NEAR(book.last_pass[0]->abs_s, testing::synthetic_time_s(plan, 140, 2140, abs_on),
              2 * kTickS);
  EXPECT_NEAR(book.last_pass[6]->abs_s, testing::synthetic_time_s(plan, 6380, 140, abs_on),
              2 * kTickS);
  EXPECT_NEAR(book.last_pass[1]->tc_s, testing::synthetic_time_s(plan, 2200, 2240), 2 * kTickS);
  EXPECT_EQ(book.last_pass[0]->tc_s, 0);
  EXPECT_EQ(book.last_pass[3]->abs_s, 0);

  // La Source of lap 3 is open and its line the latest crossed.
  ASSERT_TRUE(book.open && book.last_line);
  EXPECT_EQ(book.open->corner, 0u);
  EXPECT_EQ(book.last_line->corner, 0u);
  EXPECT_EQ(book.open->pass->brake_m, 100);
}

TEST(track_record_corner_passes, keeps_a_slow_lap_that_does_not_count_out_of_the_best) {
  const SyntheticPlan plan = testing::spa_plan();
  SyntheticPlan slow = plan;
  slow[0].brake_at_m = 30;  // 10 m earlier into La Source
  slow[0].min_kmh = 55;
  const auto ticks = testing::synthetic_drive({plan, plan, slow}, 0, 5000, 500);

  for (bool counts : {true, false}) {
    SCOPED_TRACE(counts ? "lap 2 counts" : "lap 2 does not count");
    CornerBook book;
    for (const auto& t : ticks) {
      track_record_corner_passes(book, t.now_s, kSpaTrack, kSpaLapM, t.lap, t.lap_distance_m, true,
                                 counts || t.lap != 2, t.readings);
    }
    // La Source on lap 1 (as planned), then on lap 2 (slow).
    ASSERT_TRUE(book.last_pass[0] && book.best_pass[0] && book.last_time[0] && book.best_time[0]);
    EXPECT_EQ(book.last_pass[0]->brake_m, 110);
    EXPECT_NEAR(book.last_pass[0]->min_kmh, 55, 1.5);
    EXPECT_EQ(book.best_pass[0]->brake_m, 100);
    EXPECT_NEAR(book.best_pass[0]->min_kmh, 65, 1.5);
    EXPECT_NEAR(*book.best_time[0], spa_expect(plan, 0).time_s, 0.002);
    EXPECT_NEAR(book.last_time[0]->time_s, spa_expect(slow, 0).time_s, 0.002);
    EXPECT_GT(book.last_time[0]->time_s, *book.best_time[0] + 0.1);
    ASSERT_EQ(book.recent_passes[0].size(), 2u);
    EXPECT_EQ(book.recent_passes[0][1], *book.last_pass[0]);
    EXPECT_EQ(book.times[0].size(), counts ? 2u : 1u);
  }
}

TEST(track_record_corner_passes, marks_the_brake_point_within_150_m_of_the_line) {
  struct Row {
    double brake_at_m;
    std::optional<double> want;
  };
  const Row rows[] = {
      {880, 120}, {800, std::nullopt}, {851, 149}, {850, std::nullopt}, {1000, 0},
      {1020, -20},  // braked after the line while the pass had no brake point yet
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.brake_at_m);
    SmallTrack track(5000, {1000, 2000});
    // The pedal crosses 0.3 exactly at brake_at_m; 10 m ticks.
    for (int i = 0; i <= 40; ++i) {
      const double d = 700 + 10 * i;
      const double brake = std::clamp((d - row.brake_at_m) / 20 + 0.3, 0.0, 1.0);
      track.tick(i * kTickS, 1, d, 150, brake);
    }
    ASSERT_TRUE(track.book.open);
    EXPECT_EQ(track.book.open->corner, 0u);
    ASSERT_EQ(track.book.open->pass->brake_m.has_value(), row.want.has_value());
    if (row.want) {
      EXPECT_NEAR(*track.book.open->pass->brake_m, *row.want, 1e-9);
    }
  }
}

TEST(track_record_corner_passes, lets_one_brake_mark_serve_two_corners) {
  SmallTrack track(5000, {1000, 1060, 3000});
  track.tick(0, 1, 910, 200, 0);
  track.tick(kTickS, 1, 930, 190, 0.6);  // crossing 0.3 at 920
  double t = kTickS;
  for (double d = 950; d <= 1200; d += 20) track.tick(t += kTickS, 1, d, 120, 0.2);
  ASSERT_TRUE(track.book.last_pass[0]);
  EXPECT_EQ(track.book.last_pass[0]->brake_m, 80);
  ASSERT_TRUE(track.book.open);
  EXPECT_EQ(track.book.open->corner, 1u);
  EXPECT_EQ(track.book.open->pass->brake_m, 140);
  EXPECT_EQ(track.book.brake_mark, 920);
}

TEST(track_record_corner_passes, finds_full_throttle_again_after_a_new_minimum) {
  SmallTrack track(5000, {1000, 3000});
  struct Step {
    double d, speed, throttle;
    std::optional<double> want_throttle_m;
  };
  const Step steps[] = {
      {990, 120, 0, std::nullopt}, {1010, 100, 0, std::nullopt},  // opens at 100
      {1030, 80, 0, std::nullopt}, {1050, 82, 1, std::nullopt},  // not above 82
      {1070, 85, 1, 70},           {1090, 70, 0.5, std::nullopt},  // a new minimum clears it
      {1110, 75, 0.9, std::nullopt}, {1130, 76, 0.95, 130},
      {1150, 90, 1, 130},  // kept once found
  };
  double t = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.d);
    track.tick(t += kTickS, 1, s.d, s.speed, 0, s.throttle);
    if (s.d < 1000) continue;
    ASSERT_TRUE(track.book.open);
    EXPECT_EQ(track.book.open->pass->throttle_m, s.want_throttle_m);
  }
  EXPECT_EQ(track.book.open->pass->min_kmh, 70);
}

TEST(track_record_corner_passes, handles_two_lines_in_one_tick) {
  SmallTrack track(5000, {100, 110, 3000});
  track.tick(0, 1, 90, 210);
  track.tick(kTickS, 1, 120, 200);
  // The first line opened a pass that the second closed at once.
  ASSERT_TRUE(track.book.last_pass[0] && track.book.last_time[0]);
  EXPECT_EQ(track.book.last_pass[0]->min_kmh, 200);
  EXPECT_EQ(track.book.last_pass[0]->exit_kmh, 200);
  EXPECT_NEAR(track.book.last_time[0]->time_s, kTickS / 3, 1e-12);
  EXPECT_NEAR(track.book.last_time[0]->ended_at_s, kTickS * 2 / 3, 1e-12);
  EXPECT_EQ(track.book.done_now, 0u);
  ASSERT_TRUE(track.book.last_line);
  EXPECT_EQ(track.book.last_line->corner, 1u);
  EXPECT_EQ(track.book.open->corner, 1u);
  // The next tick completes nothing.
  track.tick(2 * kTickS, 1, 150, 200);
  EXPECT_EQ(track.book.done_now, std::nullopt);
}

TEST(track_record_corner_passes, crosses_the_finish_line_into_the_next_lap) {
  SmallTrack track(kSpaLapM, {10, 3000, 6000});
  track.tick(100, 4, 6000 - 20, 200);
  track.tick(100.5, 4, 6000 + 20, 200);  // opens the pass of the last corner
  track.tick(110, 5, 6950, 200);         // 950 m in one tick: a reset
  EXPECT_EQ(track.book.last_line, std::nullopt);
  track.tick(110 + kTickS, 6, 30, 200);  // D = 62, the line at 10 m is 42 m in
  ASSERT_TRUE(track.book.last_line);
  EXPECT_EQ(track.book.last_line->corner, 0u);
  EXPECT_NEAR(track.book.last_line->at_s, 110 + kTickS * 42 / 62, 1e-9);
  EXPECT_EQ(track.book.done_now, std::nullopt);  // the reset forgot the last corner's line
}

TEST(track_record_corner_passes, resets_on_jumps_and_laps_going_back) {
  const auto run = [](double jump_m) {
    SmallTrack track(5000, {100, 500, 3000});
    track.tick(0, 7, 80, 150);
    track.tick(0.1, 7, 120, 150);  // line 0
    track.tick(0.2, 7, 120 + jump_m, 150);
    track.tick(0.3, 7, 120 + jump_m + 100, 150);  // line 1
    return track;
  };
  // 299 m in one tick is plausible travel; 300 m is not, and the segment of
  // corner 0 is never credited.
  EXPECT_EQ(run(299).book.done_now, 0u);
  const SmallTrack jumped = run(300);
  EXPECT_EQ(jumped.book.done_now, std::nullopt);
  EXPECT_EQ(jumped.book.last_time[0], std::nullopt);
  ASSERT_TRUE(jumped.book.last_line);
  EXPECT_EQ(jumped.book.last_line->corner, 1u);

  // Backwards.
  SmallTrack back = run(299);
  back.tick(0.4, 7, 400, 150);
  EXPECT_EQ(back.book.open, std::nullopt);
  EXPECT_TRUE(back.book.last_time[0]);  // records survive a reset

  // A restart from lap 7 to lap 3 clears the latest times; the best stays.
  SmallTrack restart = run(299);
  restart.tick(0.4, 3, 450, 150);
  EXPECT_EQ(restart.book.last_time[0], std::nullopt);
  EXPECT_TRUE(restart.book.best_time[0]);
  EXPECT_EQ(restart.book.last_line, std::nullopt);
  restart.tick(0.5, 3, 520, 150);  // line 1 again: nothing completes
  EXPECT_EQ(restart.book.done_now, std::nullopt);

  // Not racing: the cutting resets but the sample is still remembered.
  SmallTrack pits = run(299);
  pits.tick(0.4, 7, 620, 60, 0, 0, false);
  EXPECT_EQ(pits.book.open, std::nullopt);
  ASSERT_TRUE(pits.book.prev);
  EXPECT_EQ(pits.book.prev->lap_distance_m, 620);
  EXPECT_EQ(pits.book.last_tick_s, 0.4);
}

TEST(track_record_corner_passes, keeps_three_passes_and_twelve_times) {
  SmallTrack track(1000, {100, 600});
  double t = 0;
  for (std::uint16_t lap = 1; lap <= 16; ++lap) {
    for (double d = 0; d < 1000; d += 50) track.tick(t += 1, lap, d, 100 + lap);
  }
  EXPECT_EQ(track.book.times[0].size(), 12u);
  ASSERT_EQ(track.book.recent_passes[0].size(), 3u);
  EXPECT_EQ(track.book.recent_passes[0].front().min_kmh, 114);  // laps 14, 15, 16
  EXPECT_EQ(track.book.recent_passes[0].back().min_kmh, 116);
}

}  // namespace
}  // namespace wendivalo::engine

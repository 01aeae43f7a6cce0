#include "collector/engineer/lap_book.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json_writer.h"
#include "collector/engineer/briefing.h"
#include "collector/engineer/tests/spa_laps.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector {
namespace {

using snapshot::SessionKind;
using snapshot::SessionPhase;

// The lap book stepped by hand: `m` is the moment the next step sees.
struct LapDrive {
  BriefingState book;
  double t = 100;
  SpaMoment m;
  std::vector<LapSummary> summaries;

  LapBookStep step() {
    LapBookStep s = lap_book_step(book, t, spa_snapshot(m));
    if (s.summary) summaries.push_back(*s.summary);
    return s;
  }
  // The next sample `ahead_m` further on, 0.36 s later; past the line both
  // lap numbers count on.
  LapBookStep move(double ahead_m) {
    m.distance_m += ahead_m;
    if (m.distance_m >= kSpaLapM) {
      m.distance_m -= kSpaLapM;
      ++m.lap;
      ++m.car_laps;
    }
    t += 0.36;
    m.elapsed_s += 0.36;
    return step();
  }
  // 20 m samples until the car is at `to_m` of the player's lap `lap`.
  void drive_to(double to_m, std::int32_t lap) {
    while (m.lap < lap || (m.lap == lap && m.distance_m + 20 <= to_m)) move(20);
    if (m.lap == lap && m.distance_m < to_m) move(to_m - m.distance_m);
  }
};

TEST(lap_book_step, brake_onset_is_placed_between_the_samples) {
  struct Row {
    const char* name;
    double from_m, to_m, brake_before, brake_after;
    std::optional<double> want;
  };
  const Row rows[] = {
      {"0.1 then 0.5, 10 m apart", 1200, 1210, 0.1, 0.5, 1205},
      {"0 then 0.3 exactly", 1200, 1210, 0.0, 0.3, 1210},
      {"already braking", 1200, 1210, 0.3, 0.9, std::nullopt},
      {"still light", 1200, 1210, 0.1, 0.29, std::nullopt},
      {"across the line wraps", 6976, 6, 0.0, 0.6, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LapDrive d;
    d.m.distance_m = row.from_m;
    d.m.brake = row.brake_before;
    d.step();
    d.m.brake = row.brake_after;
    d.move(row.to_m > row.from_m ? row.to_m - row.from_m : row.to_m + kSpaLapM - row.from_m);
    EXPECT_EQ(d.book.brake_point, row.want);
  }
}

TEST(lap_book_step, braking_point_near_a_corner_is_its_brake_m) {
  struct Row {
    const char* name;
    double onset_m;  // where the brake reaches 0.3
    std::optional<double> want;
  };
  const Row rows[] = {
      {"135 m before", kLesCombesM - 135, 135},
      {"149 m before", kLesCombesM - 149, 149},
      {"151 m before", kLesCombesM - 151, std::nullopt},
      {"60 m past its point", kLesCombesM + 60, -60},
      {"150 m past its point", kLesCombesM + 150, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LapDrive d;
    d.m.distance_m = kLesCombesM - 300;
    d.step();
    d.drive_to(row.onset_m - 10, 2);
    d.m.brake = 0.6;  // 0 to 0.6 over 20 m: 0.3 in the middle
    d.move(20);
    d.m.brake = 0;
    d.drive_to(kLesCombesM + 200, 2);
    ASSERT_TRUE(d.book.pass);
    EXPECT_EQ(d.book.pass->pass.corner, "Les Combes");
    EXPECT_EQ(d.book.pass->pass.brake_m, row.want);
  }
}

TEST(lap_book_step, braking_before_the_line_counts_for_the_first_corner) {
  for (const auto& [onset_m, want] : {std::pair<double, std::optional<double>>{kSpaLapM - 5, 145},
                                      {kSpaLapM - 10, std::nullopt}}) {
    SCOPED_TRACE(onset_m);
    LapDrive d;
    d.m.distance_m = kSpaLapM - 200;
    d.step();
    d.drive_to(onset_m - 10, 2);
    d.m.brake = 0.6;
    d.move(20);
    d.m.brake = 0;
    d.drive_to(kLaSourceM + 20, 3);
    ASSERT_TRUE(d.book.pass);
    EXPECT_EQ(d.book.pass->pass.corner, "La Source");
    EXPECT_EQ(d.book.pass->pass.brake_m, want);
  }
}

TEST(lap_book_step, braking_again_in_the_corner_keeps_the_first_point) {
  LapDrive d;
  d.m.distance_m = kLesCombesM - 110;
  d.step();
  d.m.brake = 0.6;
  d.move(20);  // onset 100 m before
  d.m.brake = 0;
  d.drive_to(kLesCombesM + 50, 2);
  d.m.brake = 0.6;
  d.move(20);
  ASSERT_TRUE(d.book.pass);
  EXPECT_EQ(d.book.pass->pass.brake_m, 100);
}

TEST(lap_book_step, throttle_point_needs_more_than_2_kmh_and_full_throttle) {
  LapDrive d;
  d.m.distance_m = kLesCombesM - 10;
  d.step();
  d.m.speed_kmh = 90;
  d.m.throttle = 0;
  d.move(20);  // into Les Combes at 90
  ASSERT_TRUE(d.book.pass);
  const CornerPass& pass = d.book.pass->pass;
  struct Row {
    double speed_kmh, throttle;
    std::optional<double> min_kmh, throttle_m;
  };
  // Distances past the corner's point: 30, 50, 70, 90, 110, 130, 150.
  const Row rows[] = {
      {80, 0, 80, std::nullopt},  // slowest so far
      {81, 1, 80, std::nullopt},  // only 1 km/h up
      {82, 1, 80, std::nullopt},  // 2 km/h up is not more than 2
      {82.5, 0.95, 80, 90},       // here
      {90, 1, 80, 90},            // stays where it was set
      {79, 1, 79, std::nullopt},  // slower again: set again later
  };
  for (const Row& row : rows) {
    d.m.speed_kmh = row.speed_kmh;
    d.m.throttle = row.throttle;
    d.move(20);
    SCOPED_TRACE(d.m.distance_m - kLesCombesM);
    EXPECT_EQ(pass.min_kmh, row.min_kmh);
    EXPECT_EQ(pass.throttle_m, row.throttle_m);
  }
}

TEST(lap_book_step, a_pass_off_track_is_marked_only_above_60_kmh) {
  for (double speed : {60.0, 61.0}) {
    LapDrive d;
    d.m.distance_m = kLesCombesM - 10;
    d.step();
    d.move(20);
    d.m.off_track = true;
    d.m.speed_kmh = speed;
    d.move(20);
    ASSERT_TRUE(d.book.pass);
    EXPECT_EQ(d.book.pass->pass.off, speed > 60) << speed;
  }
}

TEST(lap_book_step, jumps_drop_or_file_the_pass_in_progress) {
  struct Row {
    const char* name;
    double to_m;
    int car_laps_more;  // added to the car list's lap number
    bool filed;
  };
  const Row rows[] = {
      {"400 m on", kLesCombesM + 450, 0, false},  {"300 m on", kLesCombesM + 350, 0, false},
      {"299 m on", kLesCombesM + 349, 0, false},  // driving: no jump, the pass stays
      {"50 m backwards", kLesCombesM, 0, true},   {"two laps on", kLesCombesM + 60, 2, true},
      {"a lap back", kLesCombesM + 60, -1, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LapDrive d;
    d.m.distance_m = kLesCombesM - 10;
    d.step();
    d.move(60);  // at +50, in the pass
    ASSERT_TRUE(d.book.pass);
    snapshot::GameSnapshot s = spa_snapshot(d.m);
    s.cars[0].lap_distance_m = row.to_m;
    s.cars[0].laps = static_cast<std::int16_t>(s.cars[0].laps + row.car_laps_more);
    d.t += 1;
    lap_book_step(d.book, d.t, s);
    const bool jumped = std::string(row.name) != "299 m on";
    EXPECT_EQ(d.book.pass.has_value(), !jumped);
    ASSERT_TRUE(d.book.current_lap);
    const std::vector<CornerPass>& filed = d.book.current_lap->summary.corners;
    ASSERT_EQ(filed.size(), row.filed ? 1u : 0u);
    if (row.filed) {
      EXPECT_EQ(filed[0].corner, "Les Combes");
      EXPECT_EQ(filed[0].s, std::nullopt);  // unfinished
      EXPECT_EQ(filed[0].exit_kmh, std::nullopt);
    }
    EXPECT_EQ(d.book.brake_point, std::nullopt);
  }
}

TEST(lap_book_step, the_book_starts_again_only_for_another_track_or_layout) {
  struct Row {
    const char* name;
    const char* track;
    double lap_m;
    bool kept;
  };
  const Row rows[] = {
      {"same length", "Circuit de Spa-Francorchamps", 6982.0, true},
      {"0.9 m longer", "Circuit de Spa-Francorchamps", 6982.9, true},
      {"1.0 m shorter", "Circuit de Spa-Francorchamps", 6981.0, true},
      {"1.5 m longer", "Circuit de Spa-Francorchamps", 6983.5, false},
      {"another name of it", "Spa-Francorchamps", 6982.0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LapDrive d;
    d.drive_to(kLesCombesM + 300, 2);  // La Source's pass finished: one item
    ASSERT_EQ(d.book.items.size(), 1u);
    snapshot::GameSnapshot s = spa_snapshot(d.m);
    s.session.track_name = row.track;
    s.session.track_length_m = row.lap_m;
    d.t += 0.36;
    lap_book_step(d.book, d.t, s);
    EXPECT_EQ(d.book.items.size(), row.kept ? 1u : 0u);
    EXPECT_EQ(d.book.current_lap.has_value(), true);  // started again on the new layout
    EXPECT_EQ(d.book.corners.size(), kSpaCorners);
  }
}

TEST(lap_book_step, a_track_without_a_guide_keeps_nothing) {
  LapDrive d;
  d.m.lap_m = 4000;  // no guide agrees with this length
  for (int i = 0; i < 400; ++i) {
    const LapBookStep s = d.move(20);
    ASSERT_FALSE(s.summary);
    ASSERT_FALSE(s.items_changed);
  }
  EXPECT_TRUE(d.book.corners.empty());
  EXPECT_FALSE(d.book.previous_sample);
  EXPECT_FALSE(d.book.current_lap);
  EXPECT_FALSE(d.book.done_lap);
  EXPECT_FALSE(d.book.pass);
  EXPECT_TRUE(d.book.items.empty());
}

TEST(lap_book_step, a_lap_counts_only_when_clean_timed_and_complete) {
  struct Row {
    const char* name;
    SessionKind kind = SessionKind::practice;
    std::int32_t lap = 2;
    bool yellow = false;
    bool pit_lane = false;
    bool lap_invalid = false;
    bool off = false;
    bool skip_corner = false;
    bool lap_twice = false;  // the player's lap number goes up by two at the line
    bool want = true;
  };
  const Row rows[] = {
      {.name = "practice lap 1", .lap = 1},
      {.name = "race lap 1", .kind = SessionKind::race, .lap = 1, .want = false},
      {.name = "race lap 2", .kind = SessionKind::race},
      {.name = "a yellow", .yellow = true, .want = false},
      {.name = "the pit lane", .pit_lane = true, .want = false},
      {.name = "the game's invalid flag", .lap_invalid = true, .want = false},
      {.name = "a pass off", .off = true, .want = false},
      {.name = "a corner missing", .skip_corner = true, .want = false},
      {.name = "no lap time", .lap_twice = true, .want = false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LapDrive d;
    d.m.kind = row.kind;
    d.m.lap = row.lap;
    d.m.car_laps = static_cast<std::int16_t>(row.lap - 1);
    d.m.distance_m = 20;
    d.step();
    // Before La Source no pass is in progress, so only the rule itself can
    // spoil the lap; one sample of each.
    d.m.phase = row.yellow ? SessionPhase::full_course_yellow : SessionPhase::green;
    d.m.in_pit_lane = row.pit_lane;
    d.m.lap_invalid = row.lap_invalid;
    d.move(20);
    d.m.phase = SessionPhase::green;
    d.m.in_pit_lane = false;
    d.m.lap_invalid = false;
    d.drive_to(3000, row.lap);
    d.m.off_track = row.off;
    d.move(20);
    d.m.off_track = false;
    if (row.skip_corner) {
      d.drive_to(3700, row.lap);
      d.move(310);  // a jump: Pouhon's pass is dropped
    }
    d.drive_to(kSpaLapM - 1, row.lap);
    if (row.lap_twice) {
      d.m.lap += 1;  // with the next move's, two up
    }
    d.drive_to(kLaSourceM + 20, d.m.lap + 1);
    ASSERT_EQ(d.summaries.size(), 1u);
    EXPECT_EQ(d.summaries[0].lap, static_cast<std::uint32_t>(row.lap));
    EXPECT_EQ(d.summaries[0].valid, row.want);
    EXPECT_EQ(d.summaries[0].corners.size(), row.skip_corner ? kSpaCorners - 1 : kSpaCorners);
    EXPECT_EQ(d.summaries[0].lap_s.has_value(), !row.lap_twice);
  }
}

TEST(lap_book_step, a_lap_without_its_last_pass_becomes_final_30_s_after_the_line) {
  LapDrive d;
  d.m.distance_m = 1000;
  for (double c : {30.0, 30.0, 30.1}) {
    d.m.track_c = c;
    d.move(20);
  }
  d.m.lap = 3;
  d.move(20);
  const double line = d.t;
  d.m.phase = SessionPhase::stopped;  // the car waits: no pass finishes
  d.t = line + 30;
  EXPECT_FALSE(d.step().summary);
  d.t = line + 30.1;
  const LapBookStep final_step = d.step();
  ASSERT_TRUE(final_step.summary);
  EXPECT_EQ(final_step.summary->lap, 2u);
  EXPECT_EQ(final_step.summary->track_c, 30.0);
  EXPECT_FALSE(d.book.done_lap);
  d.t += 60;
  EXPECT_FALSE(d.step().summary);
}

TEST(lap_book_step, a_lap_becomes_final_with_the_pass_into_the_next_laps_first_corner) {
  LapDrive d;
  d.m.distance_m = 20;
  d.step();
  d.drive_to(kSpaLapM - 1, 2);
  d.drive_to(kLaSourceM - 20, 3);
  EXPECT_TRUE(d.summaries.empty());
  ASSERT_TRUE(d.book.done_lap);
  EXPECT_EQ(d.book.done_lap->summary.corners.size(), kSpaCorners - 1);  // Bus Stop still going
  d.move(40);
  ASSERT_EQ(d.summaries.size(), 1u);
  EXPECT_EQ(d.summaries[0].corners.size(), kSpaCorners);
  EXPECT_EQ(d.summaries[0].corners.back().corner, "Bus Stop chicane");
  EXPECT_TRUE(d.summaries[0].valid);
  EXPECT_FALSE(d.book.done_lap);
}

TEST(lap_book_step, at_most_one_lap_becomes_final_in_a_step) {
  LapDrive d;
  d.m.distance_m = 6300;
  d.step();
  d.m.lap = 3;  // the game's line comes early: lap 2 ends before Bus Stop
  d.move(10);
  d.move(90);  // Bus Stop's pass begins in lap 3
  ASSERT_TRUE(d.book.pass);
  EXPECT_EQ(d.book.pass->lap, 3u);
  d.move(290);
  d.move(290);  // 6980
  // Over the line and La Source in one sample: lap 3 ends, so lap 2 is
  // finished; the same step finishes Bus Stop's pass into La Source, which
  // would finish lap 3 too.
  d.move(170);
  ASSERT_EQ(d.summaries.size(), 1u);
  EXPECT_EQ(d.summaries[0].lap, 2u);
  ASSERT_TRUE(d.book.done_lap);
  EXPECT_EQ(d.book.done_lap->summary.lap, 3u);
  EXPECT_EQ(d.book.done_lap->summary.corners.size(), 1u);
  const double line = d.book.done_lap->closed_at;
  d.t = line + 29;
  d.step();
  EXPECT_EQ(d.summaries.size(), 1u);
  d.t = line + 31;
  d.step();
  ASSERT_EQ(d.summaries.size(), 2u);
  EXPECT_EQ(d.summaries[1].lap, 3u);
}

TEST(lap_book_step, items_keep_the_latest_pass_of_each_corner_in_guide_order) {
  LapDrive d;
  d.m.distance_m = 20;
  d.step();
  d.drive_to(kLaSourceM + 40, 3);
  ASSERT_EQ(d.book.items.size(), kSpaCorners);
  std::vector<std::string> names;
  for (const CornerPass& item : d.book.items) names.push_back(item.corner);
  EXPECT_EQ(names, (std::vector<std::string>{"La Source", "Les Combes", "Bruxelles", "Pouhon",
                                             "Fagnes", "Stavelot", "Bus Stop chicane"}));
  // A slower La Source on lap 3 replaces lap 2's.
  d.m.speed_kmh = 100;
  const double s_before = *d.book.items[0].s;
  d.drive_to(kLesCombesM + 20, 3);
  EXPECT_EQ(d.book.items.size(), kSpaCorners);
  EXPECT_GT(*d.book.items[0].s, s_before);
  EXPECT_EQ(d.book.items[0].corner, "La Source");
}

TEST(lap_book_rewind, forgets_the_laps_times_and_the_pass_but_keeps_the_items) {
  LapDrive d;
  d.m.distance_m = 20;
  d.step();
  d.drive_to(kSpaLapM - 1, 2);
  d.drive_to(40, 3);
  ASSERT_TRUE(d.book.done_lap && d.book.done_lap->summary.lap_s);
  ASSERT_TRUE(d.book.pass);
  const std::vector<CornerPass> items = d.book.items;
  lap_book_rewind(d.book);
  EXPECT_FALSE(d.book.done_lap->summary.lap_s);
  EXPECT_FALSE(d.book.done_lap->summary.valid);
  EXPECT_FALSE(d.book.current_lap->summary.valid);
  EXPECT_FALSE(d.book.pass);
  EXPECT_FALSE(d.book.previous_sample);
  EXPECT_FALSE(d.book.brake_point);
  EXPECT_EQ(d.book.items, items);
  EXPECT_EQ(d.book.corners.size(), kSpaCorners);
  // Bus Stop's pass is gone, so lap 2 waits out its 30 s.
  d.drive_to(kLaSourceM + 40, 3);
  EXPECT_TRUE(d.summaries.empty());
  d.drive_to(kLesCombesM, 3);
  ASSERT_EQ(d.summaries.size(), 1u);
  EXPECT_FALSE(d.summaries[0].valid);
  EXPECT_FALSE(d.summaries[0].lap_s);
  EXPECT_EQ(d.summaries[0].corners.size(), kSpaCorners - 1);
}

TEST(corner_pass_to_value, writes_every_key_in_byte_order_with_null_for_absent) {
  CornerPass pass;
  pass.corner = "La Source";
  pass.min_kmh = 71.5;
  pass.brake_m = -12;
  pass.s = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(base::json::write_compact(corner_pass_to_value(pass)),
            R"({"brake_m":-12.0,"corner":"La Source","exit_kmh":null,"min_kmh":71.5,)"
            R"("off":false,"s":null,"throttle_m":null})");
}

// The benchmarks' Spa race (the race brakes into the guide's braking corners)
// at 20 Hz: every lap's summary, in order.
std::vector<LapSummary> spa_race_laps(double seconds) {
  SpaRace race;
  BriefingState book;
  std::vector<LapSummary> laps;
  for (int i = 0; i < static_cast<int>(seconds * 20); ++i) {
    snapshot::testing::ScenarioFrame f = race.step(0.05);
    LapBookStep s = lap_book_step(book, f.t, f.snapshot);
    if (s.summary) laps.push_back(std::move(*s.summary));
  }
  return laps;
}

TEST(lap_book_step, laps_of_the_spa_race) {
  const std::vector<LapSummary> laps = spa_race_laps(1500);
  ASSERT_EQ(laps.size(), 10u);
  for (std::size_t i = 0; i < laps.size(); ++i) {
    SCOPED_TRACE(laps[i].lap);
    EXPECT_EQ(laps[i].lap, i + 1);
    // A yellow or the pit lane drops the pass in progress.
    if (laps[i].valid) {
      EXPECT_EQ(laps[i].corners.size(), kSpaCorners);
    }
    for (const CornerPass& pass : laps[i].corners) {
      SCOPED_TRACE(pass.corner);
      EXPECT_TRUE(pass.s && pass.min_kmh && pass.exit_kmh);
      // The race brakes 120 m before La Source, Les Combes and Bus Stop, and
      // at the point of the other corners where it slows at all.
      const bool braking = pass.corner == "La Source" || pass.corner == "Les Combes" ||
                           pass.corner == "Bus Stop chicane";
      if (braking) {
        EXPECT_NEAR(pass.brake_m.value_or(0), 120, 4);
      } else if (pass.brake_m) {
        EXPECT_LT(std::abs(*pass.brake_m), 5);
      }
      if (pass.throttle_m) {
        EXPECT_GT(*pass.throttle_m, 0);
      }
      EXPECT_FALSE(pass.off);
    }
  }
  // Lap 1 of a race never counts; the yellows of 300-345 s are local (the
  // phase stays green) and the full-course yellow of 700-820 s spoils laps
  // 5 and 6; the player enters the pit lane at the end of lap 10.
  std::vector<std::uint32_t> invalid;
  for (const LapSummary& lap : laps)
    if (!lap.valid) invalid.push_back(lap.lap);
  EXPECT_EQ(invalid, (std::vector<std::uint32_t>{1, 5, 6, 10}));
}

// Lap 2 of the race: braking 120 m before the three braking corners, each
// pass's minimum and throttle point taken up to the next corner's point.
TEST(lap_book_step, one_real_lap_as_json) {
  const std::vector<LapSummary> laps = spa_race_laps(300);
  ASSERT_GE(laps.size(), 2u);
  EXPECT_EQ(base::json::write_indented(lap_summary_to_value(laps[1])), R"({
  "corners": [
    {
      "brake_m": 120.77681217403763,
      "corner": "La Source",
      "exit_kmh": 91.99160593156111,
      "min_kmh": 65.70828995111508,
      "off": false,
      "s": 38.66141676902771,
      "throttle_m": 130.88187879796908
    },
    {
      "brake_m": 121.84701002750512,
      "corner": "Les Combes",
      "exit_kmh": 65.70828995111508,
      "min_kmh": 65.70828995111508,
      "off": false,
      "s": 14.379836082458496,
      "throttle_m": null
    },
    {
      "brake_m": null,
      "corner": "Bruxelles",
      "exit_kmh": 175.22210653630688,
      "min_kmh": 65.70828995111508,
      "off": false,
      "s": 18.89481258392334,
      "throttle_m": 151.64653846666852
    },
    {
      "brake_m": null,
      "corner": "Pouhon",
      "exit_kmh": 131.41657990223015,
      "min_kmh": 131.41657990223015,
      "off": false,
      "s": 11.180444955825806,
      "throttle_m": null
    },
    {
      "brake_m": 1.0320802143978653,
      "corner": "Fagnes",
      "exit_kmh": 131.41657990223015,
      "min_kmh": 131.41657990223015,
      "off": false,
      "s": 9.478195905685425,
      "throttle_m": 130.3415058353694
    },
    {
      "brake_m": null,
      "corner": "Stavelot",
      "exit_kmh": 91.99160593156111,
      "min_kmh": 91.99160593156111,
      "off": false,
      "s": 28.689750909805298,
      "throttle_m": null
    },
    {
      "brake_m": 120.59918076487247,
      "corner": "Bus Stop chicane",
      "exit_kmh": 66.01380059824115,
      "min_kmh": 66.01380059824115,
      "off": false,
      "s": 19.142488956451416,
      "throttle_m": null
    }
  ],
  "lap": 2,
  "lap_s": 140.4500000000319,
  "track_c": 31.2,
  "valid": true,
  "wet": false
})");
}

}  // namespace
}  // namespace wendivalo::collector

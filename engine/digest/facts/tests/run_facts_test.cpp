/*
 * Checks facts_runs for practice and qualifying: the kind of lap, best laps, gaps on the out lap,
 * timed laps left, tyre warmth and the summary of a run. Each case starts from the same fixture,
 * alters it in its setup function, and hands it to check, which compares the whole map. Laps are
 * positions on a 5000 m track and times are measured back from the digest's last tick at 1000 s,
 * so most expected numbers can be worked out by hand. The telemetry block exists only in cases
 * that ask for it.
 */
#include "engine/digest/facts/run_facts.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/digest/facts/tests/fact_rows_text.h"
#include "engine/digest/facts/tests/facts_diff.h"

namespace wendivalo::engine {
namespace {

using testing::fact_rows;
using testing::facts_diff;

// Every car made here is GT3 with 3 laps done, so it shares the player's class and counts for the
// class best once it has a lap time.
snapshot::CarSnapshot car(std::int32_t id, const char* driver, double distance_m) {
  snapshot::CarSnapshot c;
  c.car_id = id;
  c.driver = driver;
  c.class_ = "GT3";
  c.lap_distance_m = distance_m;
  c.laps = 3;
  return c;
}

// Practice on a 5 km lap: the player has done 5 laps, following another lap,
// with no best lap, no telemetry block and nothing on the clock.
struct RunFixture {
  DigestState digest;
  snapshot::GameSnapshot snapshot;

  // At 2500 m the player is half a lap from the line, which the clock cases rely on. The car must
  // be added before me() is used, since that reads the first element.
  RunFixture() {
    snapshot.session.session_kind = snapshot::SessionKind::practice;
    snapshot.session.track_length_m = 5000;
    snapshot.cars.push_back(car(1, "Ana Reis", 2500));
    me().is_player = true;
    me().laps = 5;
    digest.lap_follows = kLapFollowsLap;
    digest.last_tick_at = 1000;
  }
  // Fetched anew on each use, because adding a car may move the ones already stored.
  snapshot::CarSnapshot& me() { return snapshot.cars[0]; }
  // Creates the telemetry on first use, so merely calling it changes a case from no telemetry to a
  // block of default values.
  snapshot::PlayerSnapshot& player() {
    if (!snapshot.player) snapshot.player.emplace();
    return *snapshot.player;
  }
  // The order is front left, front right, rear left, rear right, the same numbering RunPeakTyre
  // uses: index 1 is reported as front right and 2 as rear left.
  void wheels_c(double fl, double fr, double rl, double rr) {
    const double c[] = {fl, fr, rl, rr};
    for (int w = 0; w < 4; ++w) player().wheels[w].carcass_temp_c = c[w];
  }
  // On the out lap at speed on warm tyres, 1000 m into the lap.
  void out_lap() {
    // The out mark is the number of the lap being driven, so it must follow laps. Here both are 5.
    digest.out_lap = me().laps;
    me().lap_distance_m = 1000;
    player().speed_kmh = 150;
    wheels_c(90, 90, 90, 90);
  }
  // Stores two points around the spot of interest, each a clock time and a position in laps, whole
  // laps included. The time of passing is found between them, so p0 and p1 have to enclose the
  // spot.
  void trail(std::int32_t id, double at0, double p0, double at1, double p1) {
    auto& t = digest.trails[id];
    t.push_back(TrailPoint{at0, p0});
    t.push_back(TrailPoint{at1, p1});
  }
  // The player's car is looked up only after the setup has run, when no more cars will be added.
  Facts runs() {
    Facts facts;
    facts_runs(FactsFrame{digest, snapshot, me(), std::nullopt}, facts);
    return facts;
  }
};

struct Case {
  const char* name;
  void (*setup)(RunFixture&);
  const char* want;  // the whole map
};

// Builds a new fixture for each case, so no trail or lap list carries over. The exact flag makes
// an unexpected fact fail the case as well.
void check(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    RunFixture f;
    c->setup(f);
    EXPECT_EQ(facts_diff(f.runs(), fact_rows(c->want), {}, true), "") << c->name;
  }
}

TEST(RunFactsTest, LapKindAndBestLaps) {
  const Case cases[] = {
      {"no marks, no telemetry", [](RunFixture&) {}, "lap_kind=push"},
      {"the out mark wins over an invalid lap",
       [](RunFixture& f) {
         // The mark equals the player's 5 laps, so it names the current lap. The invalid flag
         // alone would have given cool.
         f.digest.out_lap = 5;
         f.player().lap_invalid = true;
       },
       "lap_kind=out"},
      {"an invalid lap is a cool lap", [](RunFixture& f) { f.player().lap_invalid = true; },
       "lap_kind=cool"},
      {"a push lap in qualifying",
       [](RunFixture& f) {
         // Only this case is in qualifying, and only here is push_lap expected. The lap before was
         // the out lap, hence untimed_lap too.
         f.snapshot.session.session_kind = snapshot::SessionKind::qualifying;
         f.snapshot.session.phase = snapshot::SessionPhase::green;
         f.digest.lap_follows = kLapFollowsOutLap;
       },
       "lap_kind=push;push_lap=yes;untimed_lap=yes"},
      {"the first lap after the out lap sets the first best",
       [](RunFixture& f) {
         // The same first best counts as first_time when the lap follows another lap, but after an
         // out lap it gives untimed_lap instead. With no other car in the class, holding a best
         // lap is enough for on_pole.
         f.digest.lap_follows = kLapFollowsOutLap;
         f.digest.recent_laps = {102.3};
         f.me().best_lap_s = 102.3;
       },
       "lap_kind=push;untimed_lap=yes;on_pole=yes"},
      {"the next lap improves it",
       [](RunFixture& f) {
         // The gain is taken from the previous best, 102.3 - 101.9 = 0.4. That value has to be
         // kept apart because best_lap_s already holds the new time.
         f.digest.recent_laps = {102.3, 101.9};
         f.digest.previous_best_lap = 102.3;
         f.me().best_lap_s = 101.9;
       },
       "lap_kind=push;best_gain=0.4;on_pole=yes"},
      {"a first best on a timed lap",
       [](RunFixture& f) {
         f.digest.recent_laps = {101.9};
         f.me().best_lap_s = 101.9;
       },
       "lap_kind=push;first_time=yes;on_pole=yes"},
      {"a last lap off the best",
       [](RunFixture& f) {
         f.digest.recent_laps = {100.5};
         f.me().best_lap_s = 100.0;
       },
       "lap_kind=push;on_pole=yes;last_off_best=0.5"},
      {"the lap before was marked cool",
       [](RunFixture& f) {
         // The player is on lap 5, so a mark of 4 is the lap just finished. It suppresses
         // last_off_best, though 100.5 against 100.0 would otherwise give 0.5.
         f.digest.cool_lap = 4;
         f.digest.recent_laps = {100.5};
         f.me().best_lap_s = 100.0;
       },
       "lap_kind=push;untimed_lap=yes;on_pole=yes"},
      {"0.049 s off the class best is still pole",
       [](RunFixture& f) {
         // A gap this small would print as 0.0, so it counts as pole instead of giving a pole_gap
         // of nothing.
         f.snapshot.cars.push_back(car(2, "Mia Kahn", 0));
         f.snapshot.cars.back().best_lap_s = 100.0;
         f.me().best_lap_s = 100.049;
       },
       "lap_kind=push;on_pole=yes"},
      {"0.2 s off the class best",
       [](RunFixture& f) {
         f.snapshot.cars.push_back(car(2, "Mia Kahn", 0));
         f.snapshot.cars.back().best_lap_s = 100.0;
         f.me().best_lap_s = 100.2;
       },
       "lap_kind=push;pole_gap=0.2"},
  };
  check(std::begin(cases), std::end(cases));
}

TEST(RunFactsTest, SpaceOnTheOutLap) {
  const Case cases[] = {
      {"nobody running",
       [](RunFixture& f) {
         // Both rivals are close enough to matter, but one is in the pits and the other has
         // finished, so neither may fill a space fact.
         f.out_lap();
         f.snapshot.cars.push_back(car(2, "Mia Kahn", 1080));
         f.snapshot.cars.back().in_pits = true;
         f.snapshot.cars.push_back(car(3, "Tom Lund", 700));
         f.snapshot.cars.back().status = snapshot::CarStatus::finished;
       },
       "lap_kind=out"},
      // Ahead: the trail passed the player's spot 1.4 s ago. Behind: no trail
      // of the player's, so the median class best (101 of 99 and 101) x 300 m.
      {"trail ahead, estimate behind",
       [](RunFixture& f) {
         // The player is at 0.2 of a lap, so the rival's matching spot is 3.2 laps: 1000 - 998.6 =
         // 1.4 s, written as 1. Behind, 300 of 5000 m is 0.06 of a lap, and 0.06 x 101 s = 6.06 s,
         // written as 6.
         f.out_lap();
         f.snapshot.cars.push_back(car(2, "Mia Kahn", 1080));
         f.snapshot.cars.back().best_lap_s = 101;
         f.snapshot.cars.push_back(car(3, "Tom Lund", 700));
         f.snapshot.cars.back().best_lap_s = 99;
         // With no laps done the car counts as on its out lap, even without a recorded pit entry.
         f.snapshot.cars.back().laps = 0;
         f.trail(2, 998.0, 3.19, 999.2, 3.21);  // at 3.2 laps: 998.6
         f.digest.rival_pit_laps[2] = 2;
       },
       "lap_kind=out;space_ahead_s=1;space_ahead=Mia Kahn;space_ahead_lap=flying;"
       "space_behind_s=6;space_behind=Tom Lund;space_behind_lap=out"},
      // Behind, nearly a lap: no lap time known, so a lap at 170 km/h.
      {"never under 1 s; the pit lap count makes an out lap",
       [](RunFixture& f) {
         // The one rival at 80 m ahead is also 4920 m behind round the lap. At 170 km/h, about
         // 47.2 m/s, that takes 104 s. Its pit lap of 3 equals its lap count, which makes the lap
         // an out lap; a pit lap of 2 made it flying above.
         f.out_lap();
         f.snapshot.cars.push_back(car(2, "Mia Kahn", 1080));
         f.trail(2, 999.6, 3.19, 999.8, 3.21);  // 0.3 s ago
         f.digest.rival_pit_laps[2] = 3;
         f.snapshot.cars.push_back(car(3, "Tom Lund", 1080));  // a tie keeps the first
       },
       "lap_kind=out;space_ahead_s=1;space_ahead=Mia Kahn;space_ahead_lap=out;"
       "space_behind_s=104;space_behind=Mia Kahn;space_behind_lap=out"},
      {"behind by the player's own trail; no pit entry",
       [](RunFixture& f) {
         f.out_lap();
         f.snapshot.cars.push_back(car(3, "Tom Lund", 700));
         // The id is the player's own. The rival stands at 0.14 of a lap, which the player passed
         // on lap 5 at 996 s, so it is 4 s behind. Ahead it is 4700 m away with no usable trail,
         // about 99.5 s, written as 100.
         f.trail(1, 995.0, 5.13, 997.0, 5.15);  // at 5.14 laps: 996
       },
       "lap_kind=out;space_ahead_s=100;space_ahead=Tom Lund;space_ahead_lap=unknown;"
       "space_behind_s=4;space_behind=Tom Lund;space_behind_lap=unknown"},
      {"not in the pit lane",
       [](RunFixture& f) {
         f.out_lap();
         // This overrides an otherwise valid out lap with a car 80 m ahead: in the pit lane no
         // space is reported.
         f.player().in_pit_lane = true;
         f.snapshot.cars.push_back(car(2, "Mia Kahn", 1080));
       },
       "lap_kind=out"},
  };
  check(std::begin(cases), std::end(cases));
}

TEST(RunFactsTest, ClockAndTyres) {
  const Case cases[] = {
      // 50 s to the line on a 100 s lap.
      {"300 s left",
       [](RunFixture& f) {
         // The line is reached with 250 s left, so laps can start with 250, 150 and 50 s on the
         // clock, which makes three.
         f.me().best_lap_s = 100;
         f.snapshot.session.end_time_s = 3600;
         f.snapshot.session.time_left_s = 300;
       },
       "lap_kind=push;on_pole=yes;timed_laps=3"},
      {"140 s left",
       [](RunFixture& f) {
         f.me().best_lap_s = 100;
         f.snapshot.session.end_time_s = 3600;
         // 140 - 50 leaves 90 s at the line: enough to start one lap, and the margin for getting
         // there in time.
         f.snapshot.session.time_left_s = 140;
       },
       "lap_kind=push;on_pole=yes;timed_laps=1;line_margin_s=90"},
      {"40 s left",
       [](RunFixture& f) {
         f.me().best_lap_s = 100;
         f.snapshot.session.end_time_s = 3600;
         // The clock runs out 10 s before the line, so no further timed lap can start and no
         // margin is given.
         f.snapshot.session.time_left_s = 40;
       },
       "lap_kind=push;on_pole=yes;timed_laps=0"},
      {"the newest lap when there is no best; no session length",
       [](RunFixture& f) {
         f.digest.recent_laps = {100};
         f.snapshot.session.time_left_s = 300;
       },
       "lap_kind=push"},
      // Optimum 92: the hottest counted tyre 65 C is 27 under.
      {"cold tyres at speed",
       [](RunFixture& f) {
         f.player().speed_kmh = 100;
         // The reading of -200 is not counted as a temperature. The hottest tyre decides, so all
         // counted ones must be far below the optimum.
         f.wheels_c(60, 62, 65, -200);
       },
       "lap_kind=push;tyres_cold=yes"},
      {"warm tyres",
       [](RunFixture& f) {
         f.player().speed_kmh = 100;
         // One tyre at 88 C, 4 under the optimum, is enough to drop the warning although another
         // is at 60 C.
         f.wheels_c(60, 62, 88, 70);
       },
       "lap_kind=push"},
  };
  check(std::begin(cases), std::end(cases));
}

TEST(RunFactsTest, RunSummaryBackInThePits) {
  const Case cases[] = {
      {"two laps: the peak against an optimum of 92",
       [](RunFixture& f) {
         // Two laps are too few for the lap and average facts, so only the peak is described.
         f.digest.was_in_pits = true;
         f.digest.run_laps = {101.0, 100.5};
         f.digest.run_peak_tyre = RunPeakTyre{84, 2};
         // Called only to create the telemetry, without which the band is left out, as the next
         // case shows.
         f.player();
       },
       "lap_kind=push;run_peak_c=84;run_peak_band=a little under LMU's optimal;"
       "run_peak_tyre=rear left"},
      {"no band without telemetry",
       [](RunFixture& f) {
         f.digest.was_in_pits = true;
         f.digest.run_peak_tyre = RunPeakTyre{106, 1};
       },
       "lap_kind=push;run_peak_c=106;run_peak_tyre=front right"},
      {"four laps",
       [](RunFixture& f) {
         f.digest.was_in_pits = true;
         f.digest.run_laps = {101.2, 100.8, 100.9, 101.5};
         // The same peak as in the two-lap case, yet no run_peak fact is expected: a longer run
         // gets its lap, wear and fuel figures instead.
         f.digest.run_peak_tyre = RunPeakTyre{84, 2};
         f.digest.run_start_tread = 0.97;
         f.digest.fuel_lap_use.use_per_lap = 3.14;
         for (auto& wheel : f.player().wheels) wheel.wear = 0.96;
         // The most worn tyre sets the figure: 0.97 - 0.95 = 0.02, or 2 percent. The four laps add
         // up to 404.4 s, an average of 101.1 s.
         f.player().wheels[3].wear = 0.95;
       },
       "lap_kind=push;run_laps=4;run_best=1:40.8;run_avg=1:41.1;run_wear_pct=2;"
       "run_fuel_lap=3.1"},
      {"fresh tyres fitted since: no negative wear",
       [](RunFixture& f) {
         f.digest.was_in_pits = true;
         f.digest.run_laps = {101.2, 100.8, 100.9};
         f.digest.run_start_tread = 0.9;
         // The tread is now higher than at the start, 0.9 against 1.0, so the difference is held
         // at 0. Three laps are already enough for a summary, and no fuel figure appears because
         // none is known.
         for (auto& wheel : f.player().wheels) wheel.wear = 1.0;
       },
       "lap_kind=push;run_laps=3;run_best=1:40.8;run_avg=1:41.0;run_wear_pct=0"},
  };
  check(std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace wendivalo::engine

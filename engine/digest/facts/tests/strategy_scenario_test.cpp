// A whole race through the digest and the facts builder: three classes and
// 25 cars, rivals stopping, a full-course yellow and a damaged player car.
// The strategy facts must agree with the sums worked out here by hand from
// the script: 30 laps, a 60 L tank, 3 L a lap.
#include "engine/digest/facts/tests/strategy_scenario.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/digest/facts/build_facts.h"
#include "engine/digest/facts/tests/facts_diff.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using testing::facts_diff;
using testing::kRaceLaps;
using testing::kTankL;
using testing::kUseL;
using testing::run_race;

TEST(strategy_scenario, stop_sums_agree_with_the_script) {
  InstalledSwitches switches{{"s4.fuel_litres", true},
                             {"pe.impact_ladder", false},
                             {"s4.heavy_by_dents", false},
                             {"s3.facts_plausible", true}};
  const testing::Race r = run_race();
  const Facts facts = digest_build_facts(r.digest, r.snapshot);

  const snapshot::CarSnapshot& me = *snapshot::player_car(r.snapshot);
  const double fuel = r.snapshot.player->fuel;
  // The use a lap the digest measured: the script's 3 L, give or take what the
  // half-second steps add at each line crossing.
  ASSERT_TRUE(r.digest.fuel_lap_use.use_per_lap);
  const double use = *r.digest.fuel_lap_use.use_per_lap;
  ASSERT_NEAR(use, kUseL, 0.01);
  // By hand: laps to go, the tank now and a full tank in laps, and the stops.
  const int laps_done = me.laps;
  const int laps_left = kRaceLaps - laps_done;
  const double now = fuel / use;
  const double full = kTankL / use;  // just under 20 laps
  ASSERT_GT(laps_left, now) << "the script must leave the tank short of the flag";
  const int stops = static_cast<int>(std::ceil((laps_left - now) / full));
  const int box_by = static_cast<int>(std::floor(now)) + laps_done;
  const int window = std::max(0, static_cast<int>(std::ceil(laps_left - stops * full))) + laps_done;
  // Under the yellow: stops still needed staying out against stopping now.
  const int stay = static_cast<int>(std::ceil((laps_left - now) / full));
  const int stop_now = static_cast<int>(std::ceil((laps_left - full) / full)) + 1;

  EXPECT_EQ(
      facts_diff(facts,
                 {
                     {"session_kind", "race"},
                     {"phase", "full_course_yellow"},
                     {"cars_total", "25"},
                     {"cars_class", std::to_string(r.gt3_cars)},
                     {"classes", "GT3\nHypercar\nLMP2"},
                     {"laps_done", std::to_string(laps_done)},
                     {"laps_left", std::to_string(laps_left)},
                     {"fuel_laps", std::to_string(static_cast<int>(std::floor(now)))},
                     {"fuel_lap_l", "3.0"},
                     {"fuel_race_l", std::to_string(static_cast<int>(std::ceil(laps_left * use)))},
                     {"stops", "0"},
                     {"stops_left", std::to_string(stops)},
                     {"box_by_lap", std::to_string(box_by)},
                     {"window_lap", std::to_string(window)},
                     {"stint_laps", std::to_string(static_cast<int>(std::floor(full)))},
                     {"caution", "pits_open"},
                     {"caution_pits", "open"},
                     {"caution_stop", stay >= stop_now ? "free" : "extra"},
                     {"dented_panels", "2"},
                     {"dents_now", "2"},
                     {"heavy_hit", "yes"},
                     {"hit_this_lap", "yes"},
                     {"hit_recent", "yes"},
                 },
                 {"leader_gap", "fuel_save_pct", "run_laps", "lap_kind"}),
      "");
  // Facts about the rivals around the player in class are there.
  EXPECT_TRUE(fact_present(facts, "driver_ahead") || fact_present(facts, "driver_behind"));
}

}  // namespace
}  // namespace wendivalo::engine

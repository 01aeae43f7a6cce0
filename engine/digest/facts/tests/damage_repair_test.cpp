/*
 * Checks how the damage facts are worked out: what is dented, what a stop would cost, what the
 * damage costs to the flag, and the box or stay call that follows. A fixture holds the digest
 * state, the car, the player and the facts already written; its run method hands them to
 * digest_damage_repair and returns the resulting facts. The facts start afresh on each run but the
 * digest is kept, so a call held from lap to lap is followed by running again with a new lap
 * count. Tests of the costs alone switch the verdict off.
 */
#include "engine/digest/facts/damage_repair.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"
#include "base/json.h"
#include "base/testing/test_paths.h"
#include "engine/digest/digest_state.h"
#include "engine/digest/facts/fact_values.h"
#include "engine/digest/facts/stop_facts.h"
#include "engine/digest/facts/tests/fact_rows_text.h"
#include "engine/digest/facts/tests/facts_diff.h"
#include "engine/digest/facts/tests/no_value.h"
#include "engine/digest/rest_ingest.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using testing::FactRows;
using testing::facts_diff;
using testing::keys_of;
using testing::rows_of;

// The tables hold plain doubles, so a NaN stands for a missing reading there and becomes an empty
// optional here. The isnan test is needed because a NaN is unequal even to itself.
std::optional<double> known(double v) {
  if (std::isnan(v)) return std::nullopt;
  return v;
}

struct RepairFixture {
  DigestState digest;
  snapshot::CarSnapshot car;
  snapshot::PlayerSnapshot player;
  Facts facts;

  RepairFixture() {
    car.is_player = true;
    car.laps = 5;
    // One level 1 dent gives the tests a damaged car to start from; with no dents the verdict
    // facts and the held call are cleared.
    player.dents[0] = 1;
  }
  // Each call starts from the facts the caller put in `facts`.
  Facts run(double laps_left = kNone, bool at_flag = false) {
    // The results go into this copy, so a repair_verdict from one run can't pass for an input of
    // the next. What is remembered between laps is in digest.
    Facts out = facts;
    // Laps left go in as a flag and a number: NaN becomes false and 0, so a default run has no
    // laps to multiply a loss by.
    digest_damage_repair(digest, car, player, !std::isnan(laps_left),
                         std::isnan(laps_left) ? 0 : laps_left, at_flag, out);
    return out;
  }
  void lap(double ended_at, double lap_s, bool spin) {
    digest.recent_lap_marks.push_back(RecentLapMark{ended_at, lap_s, spin});
  }
};

TEST(digest_damage_repair, reads_panels_car_damage_suspension_and_repair_time) {
  struct Row {
    const char* what;
    std::array<std::uint8_t, 8> dents;
    double vehicle_damage, fl, fr, rl, rr, repair_s;  // kNone: unknown
    const char* want;
    const char* absent;
  };
  // Shares become whole percents with limits at both ends: 0.004 is raised to 1, 1.7 is cut to
  // 100, and 0.125 gives 12. A reading of 0 writes no damage_pct. Suspension is named by its worst
  // corner: 0.05 on both front corners gives front right, and 0.029 gives nothing. Dent levels 2
  // and 3 both count as badly dented, so {1, 1, 2} is three dented and one badly.
  const Row rows[] = {
      {"counts and the later of equal corners",
       {1, 1, 2, 0, 0, 0, 0, 0},
       0.004,
       0.05,
       0.05,
       0.01,
       0,
       kNone,
       "dented_panels=3|badly_dented=1|damage_pct=1|suspension_pct=5|suspension_corner=front "
       "right",
       "repair_s="},
      {"cut at 100, suspension under 3 %",
       {1, 0, 0, 0, 0, 0, 0, 0},
       1.7,
       0.029,
       0,
       0,
       0,
       41.6,
       "dented_panels=1|damage_pct=100|repair_s=42",
       "badly_dented=|suspension_pct=|suspension_corner="},
      {"no damage reading",
       {0, 0, 0, 0, 0, 3, 0, 0},
       0,
       kNone,
       kNone,
       kNone,
       kNone,
       0,
       "dented_panels=1|badly_dented=1",
       "damage_pct=|suspension_pct=|repair_s="},
      // A reading that is no number must not hide a real one.
      {"a bad suspension reading",
       {1, 0, 0, 0, 0, 0, 0, 0},
       0.125,
       kNone,
       0,
       0.2,
       0,
       kNone,
       "damage_pct=12|suspension_pct=20|suspension_corner=rear left",
       ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    RepairFixture f;
    f.player.dents = row.dents;
    f.digest.car_condition.vehicle_damage = known(row.vehicle_damage);
    // Tests the front right value because the last row has a NaN at the front left on purpose and
    // must still store its other readings. In the third row all four are NaN and the suspension
    // stays unset.
    if (!std::isnan(row.fr))
      f.digest.car_condition.suspension_damage = {row.fl, row.fr, row.rl, row.rr};
    f.digest.car_condition.pit_damage = known(row.repair_s);
    EXPECT_EQ(facts_diff(f.run(), rows_of(row.want), keys_of(row.absent)), "");
  }
}

TEST(digest_damage_repair, costs_the_stop_and_the_damage_to_the_flag) {
  const InstalledSwitches s{{"pe.repair_verdict", false}};
  struct Row {
    const char* what;
    const char* given;  // facts already written by the builder
    double whole_s, repair_s, laps_left;
    const char* want;
    const char* absent;
  };
  // Without a usable pit loss a stop costs at least 20 s plus the repair: 20 + 41.6 = 61.6,
  // written 62. A known loss of 25.4 s plus 10 gives 35 and drops stop_cost_floor. Costs run over
  // whole laps, at least one: 7.9 laps count as 7, so the break-even is 60 / 7 = 8.6, and 0.6 of a
  // lap at 1.5 s costs 2. Against a floor cost of 40 s, a damage cost of 50 s leaves the stop
  // unproven, but 60 s doesn't.
  const Row rows[] = {
      {"floor plus the repair share", "", kNone, 41.6, kNone, "stop_cost_floor=yes|stop_cost_s=62",
       "break_even_s=|damage_cost_s="},
      // The game's whole estimate holds the repair, and a stop never costs less.
      {"the whole estimate over the floor", "", 70, 41.6, kNone,
       "stop_cost_floor=yes|stop_cost_s=70", ""},
      {"a whole estimate under the floor", "", 2.0, 0, kNone, "stop_cost_floor=yes|stop_cost_s=20",
       ""},
      {"the pit loss known", "pit_loss_s=25.4", kNone, 10, kNone, "stop_cost_s=35",
       "stop_cost_floor="},
      {"a pit loss that is no number", "pit_loss_s=n/a", kNone, kNone, kNone,
       "stop_cost_floor=yes|stop_cost_s=20", ""},
      {"under a lap left", "last_vs_best=1.5", kNone, kNone, 0.6, "damage_cost_s=2|stop_cost_s=20",
       "break_even_s="},
      {"break-even on whole laps", "pit_loss_s=60|last_vs_best=0.4", kNone, kNone, 7.9,
       "damage_cost_s=3|stop_cost_s=60|break_even_s=8.6", "stop_unproven="},
      {"laps unknown", "last_vs_best=1.5", kNone, kNone, kNone, "stop_cost_s=20",
       "damage_cost_s=|break_even_s="},
      {"a floor stop not proven dear", "last_vs_best=5.0", 40, kNone, 10,
       "damage_cost_s=50|stop_cost_s=40|break_even_s=4.0|stop_unproven=yes", ""},
      {"damage clearly dearer than the floor", "last_vs_best=6.0", 40, kNone, 10,
       "damage_cost_s=60|stop_cost_s=40", "stop_unproven="},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    RepairFixture f;
    for (const auto& [key, value] : rows_of(row.given)) fact_set(f.facts, key, value);
    f.digest.car_condition.pit_total = known(row.whole_s);
    f.digest.car_condition.pit_damage = known(row.repair_s);
    EXPECT_EQ(facts_diff(f.run(row.laps_left), rows_of(row.want), keys_of(row.absent)), "");
  }
  // Laps left that are not a number count as unknown.
  RepairFixture f;
  fact_set(f.facts, "last_vs_best", "1.5");
  // The run method turns kNone into a cleared flag, so this covers laps not given at all; the
  // direct call below covers a flag that is set with a NaN beside it.
  EXPECT_EQ(facts_diff(f.run(kNone), {}, {"damage_cost_s", "break_even_s"}), "");
  Facts nan_laps = f.facts;
  digest_damage_repair(f.digest, f.car, f.player, true, kNone, false, nan_laps);
  EXPECT_EQ(facts_diff(nan_laps, {{"stop_cost_s", "20"}}, {"damage_cost_s", "break_even_s"}), "");
}

TEST(digest_damage_repair, measures_the_damage_on_the_newest_clean_lap) {
  struct Row {
    const char* what;
    bool clean_lap_rule;
    double clean_end, clean_lap_s;  // the clean lap before the spin lap; hit at 200
    double first_lap_s;
    const char* want;
    const char* absent;
  };
  // The best lap is 100 s. A clean lap ended at 150 says nothing about a hit at 200, so the hit
  // still counts as this lap's. One ended at 250 in 100.8 s is 0.8 s off, which costs 8 s over 10
  // whole laps. A first lap of 100.0005 s is taken for the best lap itself, and then no loss is
  // written. Without the rule last_vs_best is used: 2.0 x 10 = 20 s.
  const Row rows[] = {
      {"the only clean lap ended before the hit", true, 150, 101.5, 95,
       "spin_lap=yes|hit_this_lap=yes", "clean_vs_best=|damage_cost_s="},
      {"a clean lap since the hit, 0.29 s off", true, 250, 100.29, 95, "spin_lap=yes",
       "hit_this_lap=|clean_vs_best=|damage_cost_s="},
      {"a clean lap since the hit, 0.8 s off", true, 250, 100.8, 95,
       "spin_lap=yes|clean_vs_best=0.8|damage_cost_s=8", "hit_this_lap="},
      {"the best is the first lap recorded", true, 250, 100.8, 100.0005, "spin_lap=yes",
       "clean_vs_best=|damage_cost_s="},
      {"without the clean-lap rule", false, 250, 100.8, 95, "damage_cost_s=20",
       "spin_lap=|hit_this_lap=|clean_vs_best="},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const InstalledSwitches rule{{"s4.damage_clean_lap", row.clean_lap_rule},
                                 {"pe.repair_verdict", false},
                                 {"s4.stay_out_holds", false}};
    RepairFixture f;
    f.car.best_lap_s = 100;
    f.digest.first_lap_s = row.first_lap_s;
    f.digest.last_hit_at = 200;
    f.lap(row.clean_end, row.clean_lap_s, false);
    f.lap(300, 104, true);
    fact_set(f.facts, "last_vs_best", "2.0");  // the spin lap against the best
    EXPECT_EQ(facts_diff(f.run(10.5), rows_of(row.want), keys_of(row.absent)), "");
  }
}

TEST(digest_damage_repair, the_measured_cost_replaces_the_lap_against_the_best) {
  const InstalledSwitches s{{"pe.repair_verdict", false}};
  struct Row {
    double rival_after_s;  // both rivals' laps since the hit, 100 before it
    const char* want;
    const char* absent;
  };
  // The lap went from 100 to 101.5 s, and the rivals' change is taken off: 1.5 - 0.4 = 1.1 s, or
  // 11 s over ten laps. A field 0.5 s quicker adds to the loss: 2.0 s. At 99.96 the field counts
  // as unchanged and damage_field_s is left out. The sector named is the one with the largest
  // change, 36.2 - 35 = 1.2 s, with the field not taken off.
  const Row rows[] = {
      {100.4,
       "damage_loss_lap_s=1.1|damage_field_s=0.4|damage_field_way=slower|damage_sector=2|"
       "damage_sector_s=1.2|damage_cost_s=11",
       ""},
      {99.96, "damage_loss_lap_s=1.5|damage_field_way=same|damage_cost_s=15", "damage_field_s="},
      {99.5, "damage_loss_lap_s=2.0|damage_field_s=0.5|damage_field_way=quicker", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rival_after_s);
    RepairFixture f;
    DamagePace& pace = f.digest.damage_pace;
    pace.baseline = DamageBaseline{100, SectorTimes{30, 35, 35}, {{1, 100}, {2, 100}}};
    pace.laps_after = {101.5};
    pace.sectors_after = {SectorTimes{30.1, 36.2, 35.2}};
    pace.rival_laps_after = {{1, {row.rival_after_s}}, {2, {row.rival_after_s}}};
    // Would make the cost 90 s if it were used, so a cost of 11 or 15 shows that the measured loss
    // took its place.
    fact_set(f.facts, "last_vs_best", "9.0");
    EXPECT_EQ(facts_diff(f.run(10), rows_of(row.want), keys_of(row.absent)), "");
  }
  // Switched off, the lap against the best stands.
  const InstalledSwitches off{{"pe.repair_verdict", false}, {"s4.damage_proven", false}};
  RepairFixture f;
  f.digest.damage_pace.baseline = DamageBaseline{100, std::nullopt, {}};
  f.digest.damage_pace.laps_after = {101.5};
  fact_set(f.facts, "last_vs_best", "0.9");
  EXPECT_EQ(facts_diff(f.run(10), {{"damage_cost_s", "9"}}, {"damage_loss_lap_s"}), "");
}

TEST(digest_damage_repair, a_dented_car_drives_after_clean_laps_that_show_staying_out_pays) {
  struct Row {
    int clean_laps_since_hit;
    bool dented_drives;
    bool stay_out;
  };
  // The costs are the same in all three rows, 12 s against 62 s. Staying out is said only with two
  // clean laps since the hit and the switch on; for this level 2 dent the cheaper cost alone isn't
  // enough.
  const Row rows[] = {{2, true, true}, {1, true, false}, {2, false, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.clean_laps_since_hit) + (row.dented_drives ? " on" : " off"));
    const InstalledSwitches sw{{"pe.repair_verdict", false},
                               {"s4.dented_drives", row.dented_drives}};
    RepairFixture f;
    f.player.dents = {2, 0, 0, 0, 0, 0, 0, 0};
    f.digest.last_hit_at = 100;
    f.digest.car_condition.pit_damage = 41.6;  // a stop of 62 s at the floor
    for (int i = 0; i < row.clean_laps_since_hit; ++i) f.lap(200 + 100 * i, 101, false);
    fact_set(f.facts, "last_vs_best", "1.2");  // 12 s to the flag
    const Facts got = f.run(10);
    EXPECT_EQ(facts_diff(got, {{"damage_cost_s", "12"}, {"stop_cost_s", "62"}}), "");
    EXPECT_EQ(fact_present(got, "repair_stay_out"), row.stay_out);
  }
}

TEST(digest_damage_repair, a_fresh_light_hit_is_no_reason_to_box) {
  struct Row {
    bool verdict_on, heavy;
    const char* want;
    const char* absent;
  };
  // A light hit leads to staying out even with the verdict off, through repair_stay_out alone. A
  // heavy one leaves the choice open: neither fact is written.
  const Row rows[] = {
      {false, false, "hit_this_lap=yes|repair_stay_out=yes", "repair_verdict="},
      {false, true, "hit_this_lap=yes", "repair_stay_out=|repair_verdict="},
      {true, false, "repair_verdict=stay|repair_why=fresh_light|repair_stay_out=yes", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.verdict_on ? "verdict" : "no verdict") +
                 (row.heavy ? ", heavy" : ", light"));
    const InstalledSwitches sw{{"pe.repair_verdict", row.verdict_on}};
    RepairFixture f;
    f.digest.last_hit_at = 250;
    // The hit at 250 falls between the two lap ends, so the newest lap holds it, and the one clean
    // lap came before it.
    f.lap(200, 101, false);
    f.lap(300, 108, true);
    if (row.heavy) fact_yes(f.facts, "heavy_hit");
    EXPECT_EQ(facts_diff(f.run(10), rows_of(row.want), keys_of(row.absent)), "");
  }
}

TEST(digest_damage_repair, writes_the_verdict_and_holds_it_across_laps) {
  const InstalledSwitches s{{"s4.damage_proven", false}};
  RepairFixture f;
  f.digest.damage_pace.laps_after = {102, 102, 102};  // three laps measured since the hit
  fact_set(f.facts, "pit_loss_s", "15");
  const auto step = [&f](std::int16_t lap, const char* last_vs_best) {
    f.car.laps = lap;
    fact_set(f.facts, "last_vs_best", last_vs_best);
    return f.run(11);
  };
  // 2.0 s over 11 laps is 22 s against a stop of 15 s, so boxing pays. The cost facts divide by
  // all 11 laps, 15 / 11 = 1.4, while the verdict counts 10 laps to pay back, 15 / 10 = 1.5.
  EXPECT_EQ(facts_diff(step(5, "2.0"),
                       rows_of("dented_panels=1|last_vs_best=2.0|pit_loss_s=15|damage_cost_s=22|"
                               "stop_cost_s=15|break_even_s=1.4|repair_verdict=box|repair_why="
                               "pays|repair_payback=10|repair_break_even_s=1.5"),
                       {}, /*exact=*/true),
            "");
  // A new call waits for its second lap; the held call keeps its reason.
  EXPECT_EQ(facts_diff(step(6, "1.0"), {{"repair_verdict", "box"}, {"repair_why", "pays"}},
                       {"repair_stay_out"}),
            "");
  EXPECT_EQ(facts_diff(step(6, "1.0"), {{"repair_verdict", "box"}}), "");  // same lap again
  // At 1.0 s a lap the damage costs 11 s against 15 s, which has spoken for staying since lap 6.
  // Lap 7 is the second lap to say so; the repeated run on lap 6 didn't count, as the lap number
  // has to move on.
  EXPECT_EQ(facts_diff(step(7, "1.0"), {{"repair_verdict", "stay"},
                                        {"repair_why", "cheaper"},
                                        {"repair_stay_out", "yes"}}),
            "");
  // An unsafe car replaces the call at once.
  f.player.wheels[1].flat = true;
  // Still lap 7: a flat doesn't wait for a second lap as a change in cost does.
  EXPECT_EQ(facts_diff(step(7, "1.0"), {{"repair_verdict", "box"}, {"repair_why", "unsafe"}}), "");
  f.player.wheels[1].flat = false;

  // No verdict: the slot, the last verdict and the call memory are emptied.
  f.digest.repair_mark = 500;
  // Run once with repair_mark set, so that repair_call is filled and its clearing below is a real
  // change.
  step(8, "1.0");
  EXPECT_TRUE(f.digest.held_verdicts.value().repair_call);
  f.player.dents = {};
  EXPECT_EQ(facts_diff(step(8, "1.0"), {}, {"repair_verdict", "repair_why", "repair_stay_out"}),
            "");
  const HeldVerdicts& held = f.digest.held_verdicts.value();
  EXPECT_EQ(held.repair, HeldVerdict{});
  EXPECT_FALSE(held.last_repair_verdict);
  EXPECT_FALSE(held.repair_call);
  EXPECT_FALSE(f.digest.held_verdicts.borrowed());
}

TEST(digest_damage_repair, a_said_box_call_holds_until_a_new_fact) {
  const InstalledSwitches s{{"s4.damage_proven", false}};
  const auto fixture = [] {
    RepairFixture f;
    f.digest.damage_pace.laps_after = {102, 102, 102};
    fact_set(f.facts, "pit_loss_s", "25");  // with 11 laps left a box call above 2.5 s a lap
    return f;
  };
  const auto call = [](RepairFixture& f, std::int16_t lap, const char* last_vs_best) {
    f.car.laps = lap;
    fact_set(f.facts, "last_vs_best", last_vs_best);
    const Facts got = f.run(11);
    return std::string(fact_text(got, "repair_verdict").value_or("-"));
  };
  RepairFixture f = fixture();
  EXPECT_EQ(call(f, 5, "3.0"), "box");
  f.digest.repair_mark = 300;  // the box call was said
  // The first run after the call was said fixes the cost it is measured against. 2.6 s is above
  // 2.5, so box is right on its merits; the 2.4 s that follows is 0.2 s away from it, though 0.6 s
  // from the first 3.0 s.
  EXPECT_EQ(call(f, 6, "2.6"), "box");
  // Cheaper now, but the cost a lap moved less than 0.3 s since the call: held,
  // also on the second lap.
  EXPECT_EQ(call(f, 7, "2.4"), "box");
  EXPECT_EQ(call(f, 8, "2.4"), "box");
  // A new caution state is a new fact: the new call at once.
  fact_yes(f.facts, "caution");
  // Lap and loss are those of the run before, so the caution alone frees the call.
  EXPECT_EQ(call(f, 8, "2.4"), "stay");

  // A stop since the call is a new fact, and stays one after the car leaves.
  RepairFixture g = fixture();
  EXPECT_EQ(call(g, 5, "3.0"), "box");
  g.digest.repair_mark = 300;
  EXPECT_EQ(call(g, 5, "2.4"), "box");
  g.car.in_pits = true;
  // Again one thing differs from the run before, in_pits, and the lap is still 5, so the two-lap
  // wait is passed over.
  EXPECT_EQ(call(g, 5, "2.4"), "stay");
  g.car.in_pits = false;
  EXPECT_EQ(call(g, 6, "2.4"), "stay");
  // Forgotten with the said time: the held call moves on its own laps again.
  g.digest.repair_mark.reset();
  // 2.6 s speaks for boxing again, but this is its first lap, so the held stay is kept under the
  // two-lap rule.
  EXPECT_EQ(call(g, 7, "2.6"), "stay");
  EXPECT_FALSE(g.digest.held_verdicts.value().repair_call);
}

TEST(digest_damage_repair, reads_the_games_condition_and_stop_estimate) {
  // A file that can't be read and one that doesn't parse both give an empty optional, and the test
  // is then skipped, not failed.
  const auto read = [](const char* file) -> std::optional<base::json::Value> {
    const base::Result<std::string> text =
        base::read_file(std::filesystem::path(wendivalo::test_paths::shared_data) / "lmu" / file);
    if (!text) return std::nullopt;
    base::Result<base::json::Value> doc = base::json::parse(*text);
    if (!doc) return std::nullopt;
    return *doc;
  };
  const auto condition = read("rest-garage-getVehicleCondition.json");
  const auto estimate = read("rest-strategy-pitstop-estimate.json");
  if (!condition || !estimate)
    GTEST_SKIP() << "shared test data not found under " << wendivalo::test_paths::shared_data
                 << "/lmu";
  const InstalledSwitches s{{"pe.repair_verdict", false}};
  RepairFixture f;
  // An undamaged car (vehicleDamage 0, suspensionDamage all 0) whose stop
  // would take 2.0 s of fuel and no repairs.
  rest_ingest_lmu_state(f.digest.car_condition, "/rest/garage/getVehicleCondition", *condition);
  rest_ingest_lmu_state(f.digest.car_condition, "/rest/strategy/pitstop-estimate", *estimate);
  fact_set(f.facts, "last_vs_best", "0.5");
  // The 2.0 s estimate is below the floor, so the stop costs 20 s. 9.2 laps count as 9: the damage
  // costs 9 x 0.5 = 4.5, written 4, and the break-even is 20 / 9 = 2.2. A vehicle damage of 0
  // leaves damage_pct out, while dented_panels comes from the fixture's dent.
  EXPECT_EQ(facts_diff(f.run(9.2),
                       rows_of("dented_panels=1|last_vs_best=0.5|damage_cost_s=4|"
                               "stop_cost_floor=yes|stop_cost_s=20|break_even_s=2.2|"
                               "repair_stay_out=yes"),
                       {}, /*exact=*/true),
            "");

  // The same estimate is the standing time of the race's pit-loss facts.
  snapshot::GameSnapshot race;
  race.session.session_kind = snapshot::SessionKind::race;
  race.session.phase = snapshot::SessionPhase::green;
  race.cars.emplace_back().is_player = true;
  race.player.emplace();
  Facts stop_facts;
  facts_stops(FactsFrame{f.digest, race, race.cars[0], std::nullopt}, stop_facts);
  // No floor is applied here: stop_s is the game's own 2.0 s, although the same reading became a
  // stop of 20 s above.
  EXPECT_EQ(fact_text(stop_facts, "stop_s"), "2");
}

}  // namespace
}  // namespace wendivalo::engine

/*
 * Checks the facts written from F1 telemetry, from car damage and engine wear to the pit window
 * and the neighbours' tyres. A fixture builds a race of three cars with the player in the middle,
 * each row changes it through a setup function, and build runs facts_f1 for the player's car. The
 * comparison is exact, so a row proves both what is written and that nothing else is. A last test
 * takes the telemetry away and expects no facts.
 */
#include "engine/digest/facts/f1_facts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "engine/digest/facts/tests/fact_rows_text.h"
#include "engine/digest/facts/tests/facts_diff.h"

namespace wendivalo::engine {
namespace {

using testing::fact_rows;
using testing::facts_diff;

// A race: the player third on mediums 10 laps old, cars second and fourth
// with no tyre data, an undamaged car with no tread readings.
struct F1Fixture {
  DigestState digest;
  snapshot::GameSnapshot snap;

  F1Fixture() {
    snap.session.session_kind = snapshot::SessionKind::race;
    snap.cars.resize(3);
    snap.cars[0].place = 2;
    snap.cars[1].place = 3;
    snap.cars[1].is_player = true;
    tyres(1, "medium", 10);
    snap.cars[2].place = 4;
    // This age is the source of f1_tyre_age=10, not the one in cars[1].tyres: the "our compound
    // unknown" row resets those tyres and still gets the fact.
    snap.player.emplace().f1_car.emplace().tyre_age_laps = 10;
  }

  // Needs both player and f1_car to be set, since dereferencing an empty optional is undefined.
  snapshot::F1CarState& f1() { return *snap.player->f1_car; }
  void set(const char* name, std::uint8_t wear, bool available, bool fitted = false,
           std::uint8_t life = 0) {
    snapshot::F1TyreSetInfo info;
    info.visual = name;
    info.wear_pct = wear;
    info.available = available;
    info.fitted = fitted;
    info.life_laps = life;
    f1().tyre_sets.push_back(info);
  }
  // soft, soft, medium (not available), inter: all new.
  void garage() {
    set("soft", 0, true);
    set("soft", 0, true);
    set("medium", 0, false);
    set("inter", 0, true);
  }
  // Values are the share of tread left, so 0.75 comes out as 25 percent worn.
  void treads(std::array<double, 4> t) {
    for (std::size_t w = 0; w < 4; ++w) snap.player->wheels[w].wear = t[w];
  }
  void tyres(std::size_t car, const char* compound, std::uint8_t age) {
    snapshot::CarTyres& fitted = snap.cars[car].tyres.emplace();
    fitted.visual = compound;
    fitted.age_laps = age;
  }

  void forecast(std::initializer_list<std::uint8_t> rain_pcts) {
    for (const std::uint8_t pct : rain_pcts) snap.session.forecast.emplace_back().rain_pct = pct;
  }

  Facts build(Facts facts = {}) const {
    facts_f1(FactsFrame{digest, snap, snap.cars[1], std::nullopt}, facts);
    return facts;
  }
};

TEST(facts_f1, writes_each_fact_under_its_condition) {
  struct Row {
    const char* name;
    // A plain function pointer, so a setup lambda can't capture anything and has to work through
    // the fixture it is given.
    void (*setup)(F1Fixture&);
    const char* want;      // besides f1_tyre_age=10
    bool on_wets = false;  // already in the map from the tyre facts
  };
  // Several rows stand on either side of a limit: 4 and 5 percent for a body part, 49 and 50 for
  // an engine unit. Ties go different ways: the later engine unit and the later blistered wheel
  // are named, but the earlier of two equally worn treads. One shared search for the worst value
  // would break one or the other.
  const Row rows[] = {
      {"nothing to say", [](F1Fixture&) {}, ""},
      {"two parts hurt",
       [](F1Fixture& f) {
         // Equal parts keep a fixed order, front left wing before rear wing. The floor at 3
         // percent is under the limit, so the count is 2, not 3.
         f.f1().front_left_wing_damage = 30;
         f.f1().rear_wing_damage = 30;
         f.f1().floor_damage = 3;
       },
       "f1_part=front left wing;f1_part_pct=30;f1_parts_hurt=2;f1_part2=rear wing;"
       "f1_part2_pct=30"},
      {"one part hurt", [](F1Fixture& f) { f.f1().diffuser_damage = 5; },
       "f1_part=diffuser;f1_part_pct=5;f1_parts_hurt=1"},
      {"4 percent is not hurt", [](F1Fixture& f) { f.f1().sidepod_damage = 4; }, ""},
      {"gearbox and engine at the line",
       [](F1Fixture& f) {
         f.f1().gearbox_damage = 24;
         f.f1().engine_damage = 25;
       },
       "f1_engine_pct=25"},
      {"worn unit, the later of a tie",
       [](F1Fixture& f) { f.f1().engine_wear = {40, 10, 59, 0, 60, 60}; },
       "f1_unit=turbocharger;f1_unit_wear_pct=60"},
      {"unit at 50", [](F1Fixture& f) { f.f1().engine_wear = {50, 49, 0, 0, 0, 0}; },
       "f1_unit=MGU-H;f1_unit_wear_pct=50"},
      {"unit below 50", [](F1Fixture& f) { f.f1().engine_wear = {49, 49, 49, 49, 49, 49}; }, ""},
      {"faults",
       [](F1Fixture& f) {
         f.f1().drs_fault = f.f1().ers_fault = f.f1().engine_blown = f.f1().engine_seized = true;
       },
       "f1_drs_fault=yes;f1_ers_fault=yes;f1_engine_blown=yes;f1_engine_seized=yes"},
      {"blisters below 15",
       [](F1Fixture& f) {
         f.f1().tyre_blisters = {14, 14, 14, 14};
       },
       ""},
      {"blister tie names the later wheel",
       [](F1Fixture& f) {
         f.f1().tyre_blisters = {20, 3, 0, 20};
       },
       "f1_blister_wheel=rear right;f1_blister_pct=20"},
      {"life of the first fitted set",
       [](F1Fixture& f) {
         // The hard set comes first but isn't fitted, and the second fitted set is ignored: the
         // life is 22, not 30 or 12.
         f.set("hard", 10, false, false, 30);
         f.set("medium", 10, true, true, 22);
         f.set("soft", 10, true, true, 12);
       },
       "f1_tyre_life=22"},
      {"fitted set without a life", [](F1Fixture& f) { f.set("medium", 10, true, true, 0); }, ""},
      {"treads all gone",
       [](F1Fixture& f) {
         // Taken as wear this would be 96 percent, but with all four wheels this low no worst tyre
         // is named.
         f.treads({0.04, 0.04, 0.04, 0.04});
       },
       ""},
      {"worst tread, the earlier of a tie",
       [](F1Fixture& f) {
         f.treads({0.80, 0.75, 0.75, 0.90});
       },
       "f1_worst_wear_pct=25;f1_worst_tyre=front right"},
      {"warnings and penalties",
       [](F1Fixture& f) {
         f.f1().warnings = 2;
         f.f1().corner_cutting_warnings = 1;
         f.f1().penalty_s = 5;
         f.f1().unserved_drive_throughs = 1;
         f.f1().unserved_stop_gos = 1;
       },
       "f1_warnings=2;f1_cut_warnings=1;f1_time_penalty_s=5;f1_unserved=2"},
      {"pit window",
       [](F1Fixture& f) {
         f.f1().pit_window = snapshot::F1PitWindow{18, 24, 7};
       },
       "f1_pit_ideal_lap=18;f1_pit_latest_lap=24;f1_pit_rejoin=7"},
      {"fresh sets, dry",
       [](F1Fixture& f) {
         // Of six sets two count: the medium isn't available, the inter is left out in the dry,
         // the third soft is worn and the hard is already on the car.
         f.garage();
         f.set("soft", 3, true);  // scrubbed
         f.set("hard", 0, true, /*fitted=*/true);
       },
       "f1_fresh_sets=2 soft"},
      {"fresh sets, raining",
       [](F1Fixture& f) {
         f.garage();
         f.snap.session.raining = 0.2;
       },
       "f1_fresh_sets=2 soft, 1 inter"},
      {"fresh sets, rain forecast",
       [](F1Fixture& f) {
         f.garage();
         // One entry at 40 percent is enough, even after a lower one; 39 in the next row isn't.
         f.forecast({10, 40});
       },
       "f1_fresh_sets=2 soft, 1 inter"},
      {"fresh sets, a little rain forecast",
       [](F1Fixture& f) {
         f.garage();
         f.forecast({39});
       },
       "f1_fresh_sets=2 soft"},
      {"fresh sets, on wets", [](F1Fixture& f) { f.garage(); }, "f1_fresh_sets=2 soft, 1 inter",
       true},
      {"only wet sets in the dry", [](F1Fixture& f) { f.set("wet", 0, true); }, ""},
      {"fastest lap ours",
       [](F1Fixture& f) {
         f.f1().fastest_lap = snapshot::F1FastestLap{"A. Driver", 83.46, true};
       },
       "f1_fastest_driver=A. Driver;f1_fastest_lap=1:23.5;f1_fastest_ours=yes"},
      {"fastest lap of another",
       [](F1Fixture& f) {
         f.f1().fastest_lap = snapshot::F1FastestLap{"B. Driver", 65.2, false};
       },
       "f1_fastest_driver=B. Driver;f1_fastest_lap=1:05.2"},
      {"fastest lap without a driver",
       [](F1Fixture& f) {
         // The whole group hangs on the name: without it the time and the ours flag are dropped as
         // well, while a name without a time is still written in the next row.
         f.f1().fastest_lap = snapshot::F1FastestLap{"", 65.2, true};
       },
       ""},
      {"fastest driver without a time",
       [](F1Fixture& f) {
         f.f1().fastest_lap = snapshot::F1FastestLap{"B. Driver", 0, false};
       },
       "f1_fastest_driver=B. Driver"},
      {"ahead on the same tyres 4 laps older", [](F1Fixture& f) { f.tyres(0, "medium", 14); }, ""},
      {"ahead on the same tyres 5 laps older", [](F1Fixture& f) { f.tyres(0, "medium", 15); },
       "f1_ahead_tyre=medium;f1_ahead_tyre_age=15"},
      {"ahead 5 laps younger", [](F1Fixture& f) { f.tyres(0, "medium", 5); },
       "f1_ahead_tyre=medium;f1_ahead_tyre_age=5"},
      {"both neighbours on other compounds",
       [](F1Fixture& f) {
         // Another compound is reason enough to name a neighbour, even at our own age of 10. On
         // the same compound the age has to differ by 5 laps, older or younger.
         f.tyres(0, "soft", 10);
         f.tyres(2, "hard", 2);
       },
       "f1_ahead_tyre=soft;f1_ahead_tyre_age=10;f1_behind_tyre=hard;f1_behind_tyre_age=2"},
      {"neighbour compound unnamed", [](F1Fixture& f) { f.tyres(0, "", 30); }, ""},
      {"our compound unknown",
       [](F1Fixture& f) {
         f.snap.cars[1].tyres.reset();
         f.tyres(0, "soft", 10);
       },
       ""},
      {"leading: a car of unknown place is not ahead",
       [](F1Fixture& f) {
         // Place 0 means unknown. The place ahead of a leader works out as 1 - 1 = 0, so a plain
         // search for it would pick this car and its softs.
         f.snap.cars[1].place = 1;
         f.snap.cars[0].place = 0;
         f.tyres(0, "soft", 10);
         f.snap.cars[2].place = 2;
         f.tyres(2, "hard", 2);
       },
       "f1_behind_tyre=hard;f1_behind_tyre_age=2"},
      {"our place unknown",
       [](F1Fixture& f) {
         // The same trap from the other side: counted from an unknown place 0, the car behind
         // would be 0 + 1 = 1.
         f.snap.cars[1].place = 0;
         f.snap.cars[0].place = 1;
         f.tyres(0, "soft", 10);
       },
       ""},
      {"practice: no pit window or neighbours",
       [](F1Fixture& f) {
         f.snap.session.session_kind = snapshot::SessionKind::practice;
         f.f1().pit_window = snapshot::F1PitWindow{18, 24, 7};
         f.tyres(0, "soft", 10);
       },
       ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    F1Fixture f;
    row.setup(f);
    Facts before;
    std::string want = "f1_tyre_age=10;" + std::string(row.want);
    if (row.on_wets) {
      // Passed in as an input, and wanted back as well, since facts_f1 adds to the map it is given
      // and the comparison is exact.
      before.emplace("on_wets", "yes");
      want += ";on_wets=yes";
    }
    EXPECT_EQ(facts_diff(f.build(before), fact_rows(want), {}, /*exact=*/true), "");
  }
}

TEST(facts_f1, nothing_for_the_other_games_or_without_telemetry) {
  F1Fixture f;
  // The player is still there with no F1 part; below, the player goes too. Neither case may write
  // even the tyre age that the other rows get.
  f.snap.player->f1_car.reset();
  EXPECT_TRUE(f.build().empty());
  f.snap.player.reset();
  EXPECT_TRUE(f.build().empty());
}

}  // namespace
}  // namespace wendivalo::engine

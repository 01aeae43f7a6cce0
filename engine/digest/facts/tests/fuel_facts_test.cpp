/*
 * Checks the fuel and energy facts: laps in the tank, litres to the flag, the verdicts and the
 * saving targets. Each row of the main table starts from one plain race, changes the fixture, and
 * states its expected facts as changes to and removals from a shared base text, compared exactly.
 * Rows get a fixture of their own, because a verdict once given is held against change from build
 * to build. The last test keeps one fixture through all its steps to check that holding.
 */
#include "engine/digest/facts/fuel_facts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "engine/digest/facts/tests/fact_rows_text.h"
#include "engine/digest/facts/tests/facts_diff.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using testing::fact_rows;
using testing::facts_diff;

// A Le Mans Ultimate race at Spa, 12 laps to go: 40 L in a 100 L tank at a
// measured 2.54 L a lap, no energy store, no fuel margin.
struct FuelFixture {
  DigestState digest;
  snapshot::GameSnapshot snap;
  std::optional<double> laps_left = 12;

  FuelFixture() {
    snap.session.track_name = "Spa";
    snap.session.session_kind = snapshot::SessionKind::race;
    snap.cars.resize(1);
    snapshot::CarSnapshot& me = snap.cars[0];
    me.is_player = true;
    me.driver = "Me";
    me.vehicle = "Oreca #22";
    // The lap the player is on; the last test moves it on, as a new verdict has to last over laps.
    me.laps = 9;
    snap.player.emplace();
    snap.player->car_model = "Oreca 07";
    snap.player->fuel = 40;
    snap.player->fuel_capacity = 100;
    digest.fuel_lap_use.use_per_lap = 2.54;
  }

  // Needs the telemetry to be there: once snap.player is reset, neither this nor the helpers that
  // go through it may be called.
  snapshot::PlayerSnapshot& player() { return *snap.player; }
  void fuel(double litres, double per_lap) {
    player().fuel = litres;
    digest.fuel_lap_use.use_per_lap = per_lap;
  }
  // Clears the measured use too, so that the remembered figure is the only one the facts can draw
  // on. The key is the track name, a bar and the car model, or the entry name when the model is
  // empty.
  void memory(const char* key, double per_lap, std::optional<double> best_lap) {
    digest.fuel_lap_use.use_per_lap.reset();
    digest.fuel_memory = FuelMemory{key, per_lap, best_lap};
  }
  // Both amounts are shares of a full store: 0.40 at 0.05 a lap is 8 laps. energy_seen has to be
  // set as well, or the use alone writes no energy facts.
  void energy(float now, double per_lap) {
    digest.energy_seen = true;
    player().virtual_energy = now;
    digest.energy_lap_use.use_per_lap = per_lap;
  }

  // Starts from an empty map each time, so a key left from an earlier build cannot hide a missing
  // one. What has to last between builds lives in digest.
  Facts build() const {
    Facts facts;
    facts_fuel(FactsFrame{digest, snap, snap.cars[0], laps_left}, facts);
    return facts;
  }
};

constexpr const char* kBase =
    "fuel_laps=15;fuel_l=40;fuel_lap_l=2.5;fuel_race_l=31;fuel_limit=fuel;fuel_state=enough;"
    "fuel_tank_state=enough";
constexpr const char* kLitreKeys = "fuel_l;fuel_lap_l;fuel_race_l";
constexpr const char* kVerdictKeys = "fuel_limit;fuel_state;fuel_tank_state";
// 30 L at 3.0 L a lap with 11 laps to go: 10 percent short of the flag.
constexpr const char* kSaving =
    "fuel_laps=10;fuel_l=30;fuel_lap_l=3.0;fuel_race_l=33;fuel_state=short;"
    "fuel_tank_state=short;fuel_save_pct=10;fuel_target=2.7";

// Changes are applied to kBase before the keys in `gone` are dropped, so a row may take kSaving
// whole and then remove some of its keys.
TEST(facts_fuel, writes_each_fact_under_its_condition) {
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    const char* name;
    void (*setup)(FuelFixture&);
    const char* want;      // changes to kBase
    const char* gone;      // keys of kBase that must be absent
    const char* off = "";  // a switch turned off for the row
  };
  const Row rows[] = {
      {"plain", [](FuelFixture&) {}, "", ""},
      {"F1 counts kilograms and gives no litres",
       [](FuelFixture& f) {
         f.snap.sim = snapshot::Sim::f1;
         // 12.3 / 1.6 is 7.7, cut to 7 laps, which is short of the 12 to go.
         f.fuel(12.3, 1.6);
       },
       "fuel_laps=7;fuel_state=short;fuel_tank_state=short", kLitreKeys},
      // The verdict's and the race context's figure, so a line saying it is grounded.
      {"no measured use: the game's own fuel laps",
       [](FuelFixture& f) {
         f.snap.sim = snapshot::Sim::f1;
         f.digest.fuel_lap_use.use_per_lap.reset();
         f.player().game_fuel_laps = 3.4;
       },
       "fuel_laps=3;fuel_state=short;fuel_tank_state=short", kLitreKeys},
      {"litres switched off", [](FuelFixture&) {}, "", kLitreKeys, "s4.fuel_litres"},
      {"verdict switched off", [](FuelFixture&) {}, "", kVerdictKeys, "pe.fuel_verdict"},
      {"empty tank", [](FuelFixture& f) { f.player().fuel = 0; },
       "fuel_laps=0;fuel_state=short;fuel_tank_state=short", kLitreKeys},
      {"fuel reading not a number", [](FuelFixture& f) { f.player().fuel = kNan; },
       "fuel_state=short;fuel_tank_state=short", "fuel_laps;fuel_l;fuel_lap_l;fuel_race_l"},
      {"laps to go unknown", [](FuelFixture& f) { f.laps_left.reset(); }, "",
       "fuel_race_l;fuel_state;fuel_tank_state"},
      {"no laps to go", [](FuelFixture& f) { f.laps_left = 0; }, "",
       "fuel_race_l;fuel_state;fuel_tank_state"},
      // 25 minutes left, remembered best 100 s: ceil(1500 / 102) = 15 laps, one more in hand.
      {"remembered use in a timed race",
       [](FuelFixture& f) {
         f.laps_left.reset();
         f.snap.session.time_left_s = 1500;
         // The 15 laps worked out above and one in hand make 16 * 2.6 = 41.6, so 42. With 12 laps
         // to go, the next row gets 13 * 2.6 = 33.8, so 34. Remembered use gives no fuel_laps and
         // no verdict.
         f.memory("Spa|Oreca 07", 2.6, 100);
       },
       "fuel_lap_l=2.6;fuel_from=an earlier session of this event;fuel_race_l=42",
       "fuel_laps;fuel_limit;fuel_state;fuel_tank_state"},
      {"remembered use with laps to go", [](FuelFixture& f) { f.memory("Spa|Oreca 07", 2.6, 100); },
       "fuel_lap_l=2.6;fuel_from=an earlier session of this event;fuel_race_l=34",
       "fuel_laps;fuel_limit;fuel_state;fuel_tank_state"},
      {"remembered under the entry name",
       [](FuelFixture& f) {
         f.player().car_model.clear();
         f.memory("Spa|Oreca #22", 2.6, 100);
       },
       "fuel_lap_l=2.6;fuel_from=an earlier session of this event;fuel_race_l=34",
       "fuel_laps;fuel_limit;fuel_state;fuel_tank_state"},
      {"remembered best lap too short to time the race",
       [](FuelFixture& f) {
         f.laps_left.reset();
         f.snap.session.time_left_s = 1500;
         // A remembered best lap of 20 s is not used to count the laps in 1500 s, so fuel_race_l
         // is left out while the use per lap is still told.
         f.memory("Spa|Oreca 07", 2.6, 20);
       },
       "fuel_lap_l=2.6;fuel_from=an earlier session of this event",
       "fuel_laps;fuel_race_l;fuel_limit;fuel_state;fuel_tank_state"},
      {"remembered use outside a race",
       [](FuelFixture& f) {
         f.laps_left.reset();
         f.snap.session.session_kind = snapshot::SessionKind::practice;
         f.snap.session.time_left_s = 1500;
         f.memory("Spa|Oreca 07", 2.6, 100);
       },
       "fuel_lap_l=2.6;fuel_from=an earlier session of this event",
       "fuel_laps;fuel_race_l;fuel_limit;fuel_state;fuel_tank_state"},
      {"remembered for another car", [](FuelFixture& f) { f.memory("Spa|Ginetta", 2.6, 100); }, "",
       "fuel_laps;fuel_lap_l;fuel_race_l;fuel_limit;fuel_state;fuel_tank_state"},
      {"remembered use switched off", [](FuelFixture& f) { f.memory("Spa|Oreca 07", 2.6, 100); },
       "", "fuel_laps;fuel_lap_l;fuel_race_l;fuel_limit;fuel_state;fuel_tank_state",
       "s4.event_fuel"},
      // Target 30 / 12 = 2.5 asks for 16.7 percent: more than can be saved.
      {"too much to save", [](FuelFixture& f) { f.fuel(30, 3); },
       "fuel_laps=10;fuel_l=30;fuel_lap_l=3.0;fuel_race_l=36;fuel_state=short;"
       "fuel_tank_state=short",
       ""},
      {"saving",
       [](FuelFixture& f) {
         // 30 L over 11 laps is a target of 2.73 a lap, 9.1 percent under 3.0, and the percentage
         // is rounded up to 10.
         f.fuel(30, 3);
         f.laps_left = 11;
       },
       kSaving, ""},
      {"saving without a known capacity",
       [](FuelFixture& f) {
         f.fuel(30, 3);
         f.laps_left = 11;
         f.player().fuel_capacity = 0;
       },
       kSaving, ""},
      {"saving, last lap within 2 percent of the target",
       [](FuelFixture& f) {
         f.fuel(30, 3);
         f.laps_left = 11;
         // 2 percent over the target of 2.727 is 2.78, so 2.75 still counts as on target. The 2.9
         // of the next row does not: it is 0.17 over, told as 0.2.
         f.digest.fuel_last_lap = 2.75;
       },
       "fuel_laps=10;fuel_l=30;fuel_lap_l=3.0;fuel_race_l=33;fuel_state=short;"
       "fuel_tank_state=short;fuel_save_pct=10;fuel_target=2.7;fuel_on_target=yes",
       ""},
      {"saving, last lap over the target",
       [](FuelFixture& f) {
         f.fuel(30, 3);
         f.laps_left = 11;
         f.digest.fuel_last_lap = 2.9;
       },
       "fuel_laps=10;fuel_l=30;fuel_lap_l=3.0;fuel_race_l=33;fuel_state=short;"
       "fuel_tank_state=short;fuel_save_pct=10;fuel_target=2.7;fuel_over=0.2",
       ""},
      {"no saving talk in the pit lane",
       [](FuelFixture& f) {
         f.fuel(30, 3);
         f.laps_left = 11;
         // Only the saving percentage and the target go; the verdicts stay short.
         f.player().in_pit_lane = true;
       },
       kSaving, "fuel_save_pct;fuel_target"},
      // 77 laps and a lap in hand: two full refills leave 78 - 66.7 laps on this tank.
      {"stops that refill anyway",
       [](FuelFixture& f) {
         f.fuel(30, 3);
         // A full tank is 33.3 laps, so 11.3 laps fall to the 30 L on board: 30 / 11.3 = 2.65,
         // 11.8 percent under 3.0, rounded up to 12. fuel_race_l leaves the lap in hand out: 77 *
         // 3 = 231.
         f.laps_left = 77;
         f.digest.fuel_margin_laps = 1;
       },
       "fuel_laps=10;fuel_l=30;fuel_lap_l=3.0;fuel_race_l=231;fuel_state=short;"
       "fuel_tank_state=short;fuel_save_pct=12;fuel_target=2.6",
       ""},
      // Need 10 laps, 8 in the store: 20 percent to save is too much.
      {"energy limits",
       [](FuelFixture& f) {
         // The fuel alone would last 15 laps, so fuel_tank_state stays enough, while fuel_state
         // follows the store that runs out first, here the energy.
         f.energy(0.40f, 0.05);
         f.laps_left = 9;
         f.digest.fuel_margin_laps = 1;
       },
       "fuel_race_l=23;fuel_limit=energy;fuel_state=short;energy_tank_state=short;energy_laps=8",
       ""},
      {"energy saving",
       [](FuelFixture& f) {
         // 0.366 over 8 laps is a target of 4.575 percent of the store a lap, told as 4.6. That is
         // 8.5 percent under the 5.0 in use, rounded up to 9, and the last lap at 5.0 is 0.4 over.
         f.energy(0.366f, 0.05);
         f.laps_left = 8;
         f.digest.energy_last_lap = 0.05;
       },
       "fuel_race_l=21;fuel_limit=energy;fuel_state=short;energy_tank_state=short;energy_laps=7;"
       "energy_save_pct=9;energy_target=4.6;energy_over=0.4",
       ""},
      {"energy use from the REST answers",
       [](FuelFixture& f) {
         f.digest.energy_seen = true;
         f.player().virtual_energy = 0.8f;
         // Looked up by the driver's name. 0.8 / 0.05 is 16 laps, more than the 15.7 in the tank,
         // so fuel_limit stays fuel.
         f.digest.car_condition.ve_per_lap["Me"] = 0.05;
       },
       "energy_laps=16;energy_tank_state=enough", ""},
      {"no energy facts for a car that never read energy",
       [](FuelFixture& f) { f.digest.car_condition.ve_per_lap["Me"] = 0.05; }, "", ""},
      {"energy facts for any car with the switch off",
       [](FuelFixture& f) { f.digest.car_condition.ve_per_lap["Me"] = 0.05; },
       "energy_laps=0;fuel_limit=energy;fuel_state=short;energy_tank_state=short", "",
       "s4.ve_only_with_a_tank"},
      {"energy use too small to count", [](FuelFixture& f) { f.energy(0.5f, 0.001); }, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const InstalledSwitches switches{{row.off, false}};
    // A fresh fixture has no earlier verdict to hold, so the first build gives the row's state at
    // once.
    FuelFixture f;
    row.setup(f);
    EXPECT_EQ(facts_diff(f.build(), fact_rows(kBase, row.want, row.gone), {}, /*exact=*/true), "");
  }
}

TEST(facts_fuel, nothing_without_the_player_telemetry) {
  FuelFixture f;
  f.snap.player.reset();
  EXPECT_TRUE(f.build().empty());
}

// 40 L reads "enough" for 12 laps, 31 L "tight".
TEST(facts_fuel, a_new_state_must_open_two_laps_in_a_row) {
  struct Step {
    std::int16_t lap;
    double litres;
    bool in_pits;
    const char* want;
  };
  // At 2.54 a lap, 31 L is 12.2 laps. "tight" shows on lap 12 but is told only when lap 13 opens
  // with it too. The return to 40 L within lap 13 is held back in the same way, until in_pits lets
  // the new state through at once.
  const Step steps[] = {
      {9, 40, false, "enough"},  {10, 40, false, "enough"},
      {10, 31, false, "enough"}, {11, 40, false, "enough"},  // "tight" only within lap 10
      {12, 31, false, "enough"}, {13, 31, false, "tight"},
      {13, 40, false, "tight"},  {13, 40, true, "enough"},  // a stop starts over
  };
  // One fixture for all steps, as the held verdict has to carry over from build to build.
  // laps_left stays at 12 whatever the lap, so the litres alone move the state.
  FuelFixture f;
  for (const Step& step : steps) {
    SCOPED_TRACE("lap " + std::to_string(step.lap) + ", " + std::to_string(step.litres) + " L");
    f.snap.cars[0].laps = step.lap;
    f.snap.cars[0].in_pits = step.in_pits;
    f.player().fuel = step.litres;
    const Facts facts = f.build();
    EXPECT_EQ(facts.at("fuel_state"), step.want);
    EXPECT_EQ(facts.at("fuel_tank_state"), step.want);
    // Whatever a build borrows of the held verdicts must be given back by the time it returns.
    EXPECT_FALSE(f.digest.held_verdicts.borrowed());
  }
}

}  // namespace
}  // namespace wendivalo::engine

/*
 * Runs facts_hits, facts_readings and facts_pressure_targets on hand-filled state and compares the
 * map of facts each one writes with rows given as text. A case sets up the digest and the
 * snapshot, installs the switches it depends on, then calls Fixture::run, which hands the group a
 * frame for the player's car. The digest clock stands at 1000, so an age in a table becomes a time
 * by subtraction. Exact comparisons also reject facts that are not listed; the others look only at
 * the listed rows and at the keys named as absent.
 */
#include "engine/digest/facts/car_facts.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "engine/digest/digest_state.h"
#include "engine/digest/facts/tests/fact_rows_text.h"
#include "engine/digest/facts/tests/facts_diff.h"
#include "engine/digest/facts/tests/no_value.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using snapshot::GameSnapshot;
using snapshot::SessionKind;
using snapshot::Sim;
using testing::FactRows;
using testing::facts_diff;
using testing::keys_of;
using testing::rows_of;

// Holds the digest and the snapshot side by side, so a case can change either one between two
// runs. The player is car 1 of 2, and car() and run() both rely on that index.
struct Fixture {
  DigestState digest;
  GameSnapshot snapshot;

  Fixture() {
    snapshot.cars.resize(2);
    snapshot.cars[1].is_player = true;
    snapshot.cars[1].class_place = 4;
    snapshot.cars[1].class_ = "GT3";
    snapshot.player.emplace();
    digest.last_tick_at = 1000;
  }
  snapshot::CarSnapshot& car() { return snapshot.cars[1]; }
  // Dereferences the optional, so it must not be called once a case has reset snapshot.player to
  // stand for missing telemetry.
  snapshot::PlayerSnapshot& player() { return *snapshot.player; }

  // Takes the facts by value and returns the filled copy: a run starts from an empty map unless
  // the caller passes facts that an earlier group would have left. The last frame member, the laps
  // left, stays unknown here.
  template <typename Group>
  Facts run(Group group, Facts facts = {}) {
    group(FactsFrame{digest, snapshot, snapshot.cars[1], std::nullopt}, facts);
    return facts;
  }
};

TEST(facts_hits, grades_the_last_hit_in_both_modes) {
  struct Row {
    const char* what;
    bool ladder, by_dents;
    double hit_ago_s;       // kNone: no hit recorded
    double lap_done_ago_s;  // kNone: no lap completed
    std::uint8_t grown[3];  // dent levels now on panels 0..2, all 0 before the hit
    double force;           // the hit's largest single force
    bool flat;
    double damage_now;     // worst part damage, 0.25 at the hit; kNone: unknown
    const char* severity;  // with the ladder: the word for this fixture's light burst
    const char* want;
  };
  // A hit 5 s ago at clock 1000 gives damage_t=995.0.
  const char* const hit = "damage_t=995.0|hit_this_lap=yes|hit_recent=yes|incident=yes";
  const char* const heavy =
      "damage_t=995.0|hit_this_lap=yes|hit_recent=yes|incident=yes|heavy_hit=yes";
  const char* const earlier_lap = "damage_t=995.0|hit_recent=yes|incident=yes";
  // Thirty seconds is too old for hit_recent and incident, but with no lap completed since, the
  // hit still belongs to this lap.
  const char* const old = "damage_t=970.0|hit_this_lap=yes";
  // With by_dents off, one grown panel at force 4500 is heavy only under the ladder, and 9000
  // without a grown panel is not heavy. With by_dents on, 9000 and one dent stay an ordinary hit;
  // three grown panels, or one grown by two levels, make it heavy. A flat tyre or ten points more
  // damage makes it heavy with the ladder on, and then the severity word rises from light to heavy
  // as well. A lap completed at 995.5 removes hit_this_lap from a hit at 995.
  const Row rows[] = {
      {"no hit", true, false, kNone, kNone, {0, 0, 0}, 0, false, kNone, "", ""},
      {"1 dent 4500 no ladder", false, false, 5, kNone, {1, 0, 0}, 4500, false, kNone, "", hit},
      {"1 dent 4500 ladder", true, false, 5, kNone, {1, 0, 0}, 4500, false, kNone, "light", heavy},
      {"by dents only", true, true, 5, kNone, {1, 0, 0}, 9000, false, kNone, "light", hit},
      {"force, no grown dent", false, false, 5, kNone, {0, 0, 0}, 9000, false, kNone, "", hit},
      {"3 panels no ladder", false, true, 5, kNone, {1, 1, 1}, 0, false, kNone, "", heavy},
      {"3 panels ladder", true, true, 5, kNone, {1, 1, 1}, 0, false, kNone, "heavy", heavy},
      {"1 panel to 2", false, true, 5, kNone, {2, 0, 0}, 0, false, kNone, "", heavy},
      {"flat no ladder", false, true, 5, kNone, {0, 0, 0}, 0, true, kNone, "", hit},
      {"flat ladder", true, true, 5, kNone, {0, 0, 0}, 0, true, kNone, "heavy", heavy},
      // 0.35 - 0.25 is a hair under 0.1 in binary: still ten points.
      {"damage +10 points", true, true, 5, kNone, {0, 0, 0}, 0, false, 0.35, "heavy", heavy},
      {"damage +9 points", true, true, 5, kNone, {0, 0, 0}, 0, false, 0.34, "light", hit},
      {"hit before lap end", false, true, 5, 4.5, {0, 0, 0}, 0, false, kNone, "", earlier_lap},
      {"hit after lap end", false, true, 5, 5.5, {0, 0, 0}, 0, false, kNone, "", hit},
      {"hit 30 s ago", false, true, 30, kNone, {0, 0, 0}, 0, false, kNone, "", old},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Built inside the loop and named, so the row's switches stay installed until its comparison
    // is done.
    InstalledSwitches s{{"pe.impact_ladder", row.ladder}, {"s4.heavy_by_dents", row.by_dents}};
    Fixture f;
    // kNone has to be tested with isnan, because a NaN never compares equal, not even to itself.
    // The field then keeps its default, which stands for no hit.
    if (!std::isnan(row.hit_ago_s)) f.digest.last_hit_at = 1000 - row.hit_ago_s;
    if (!std::isnan(row.lap_done_ago_s)) f.digest.lap_done_at = 1000 - row.lap_done_ago_s;
    for (int i = 0; i < 3; ++i) f.digest.damage_seen[i] = row.grown[i];
    // Panel 7 carries level 1 both before and after the hit, so its growth is 0. Counting present
    // dents instead of growth would turn the rows with two fewer panels than needed into different
    // cases.
    f.digest.damage_seen[7] = 1;  // dented before the hit: not grown
    f.digest.damage_before_hit[7] = 1;
    f.digest.hit_impact_peak = row.force;
    // Gives impact_max 801 and impact_sum 1200 in the rows below: 800.5 rounds half away from
    // zero, where printf would print 800.
    f.digest.impact_burst_at_hit = {800.5, 1199.6, 990, 2};
    f.player().wheels[3].flat = row.flat;
    f.digest.condition_at_hit[0] = 0.25;
    if (!std::isnan(row.damage_now)) f.digest.car_condition.vehicle_damage = row.damage_now;

    FactRows want = rows_of(row.want);
    // An empty severity means that none of the four impact facts may appear, which the exact
    // comparison enforces. That covers the rows without the ladder and the row with the ladder but
    // no hit.
    if (*row.severity) {
      want.insert(want.end(), {{"impact_severity", row.severity},
                               {"impact_n", "2"},
                               {"impact_max", "801"},
                               {"impact_sum", "1200"}});
    }
    EXPECT_EQ(facts_diff(f.run(facts_hits), want, {}, /*exact=*/true), "");
  }
}

TEST(facts_hits, incident_from_places_lost_and_a_hit_without_telemetry) {
  InstalledSwitches s{{"pe.impact_ladder", true}, {"s4.heavy_by_dents", true}};
  // Third for 25 s, now sixth: three places lost, no hit; now fifth: two.
  for (const std::uint8_t now : {6, 5}) {
    SCOPED_TRACE(now);
    Fixture f;
    f.car().class_place = now;
    // The ring runs from oldest to newest. From a steady third place, 6 - 3 = 3 places lost is an
    // incident, while 5 - 3 = 2 is not.
    f.digest.race_place_ring.push_back({970, 3});
    f.digest.race_place_ring.push_back({995, 3});
    f.digest.race_place_ring.push_back({998, now});
    const FactRows want = now == 6 ? FactRows{{"incident", "yes"}} : FactRows{};
    EXPECT_EQ(facts_diff(f.run(facts_hits), want, {}, true), "");
  }

  // Without telemetry the flat and the damage rise are not known.
  Fixture g;
  // The hit at 900 lies before the lap end at 950 and is 100 s old, so damage_t is the only hit
  // fact left beside the impact ones.
  g.digest.last_hit_at = 900;
  g.digest.lap_done_at = 950;
  g.digest.condition_at_hit[0] = 0.1;
  // A rise from 0.1 to 0.9 is far beyond ten points, yet the severity stays at touch and heavy_hit
  // is missing, because the rise counts only with telemetry. The burst was never filled, hence the
  // zeros.
  g.digest.car_condition.vehicle_damage = 0.9;
  g.snapshot.player.reset();
  EXPECT_EQ(facts_diff(g.run(facts_hits),
                       {{"damage_t", "900.0"},
                        {"impact_severity", "touch"},
                        {"impact_n", "0"},
                        {"impact_max", "0"},
                        {"impact_sum", "0"}},
                       {}, true),
            "");
}

// A practice LMU car with every reading known.
Fixture readings_fixture() {
  Fixture f;
  auto& p = f.player();
  p.water_temp_c = 88.6;
  p.oil_temp_c = 100.5;
  // An axle's psi comes from the mean of its two wheels: (172 + 176) / 2 = 174 kPa is 25.2 psi,
  // and (168 + 170) / 2 = 169 kPa is 24.5 psi.
  const double kpa[4] = {172, 176, 168, 170};
  // An axle reports its hottest known brake, not a mean: 500.5 becomes front_brake_c=501, and the
  // rear takes 300 from wheel 2 because wheel 3 has no reading.
  const double brakes[4] = {400.4, 500.5, 300, kNone};
  for (int w = 0; w < 4; ++w) {
    p.wheels[w].pressure_kpa = kpa[w];
    p.wheels[w].brake_temp_c = brakes[w];
  }
  p.aids.tc = 3;
  p.aids.tc_max = 12;
  p.aids.abs = 2;
  p.aids.abs_max = 10;
  p.aids.motor_map = 4;
  p.aids.motor_map_max = 6;
  p.aids.tc_cut = 2;  // no highest step: not reported
  p.aids.anti_roll_bar_front = 5;
  p.aids.anti_roll_bar_front_max = 10;
  p.dents = {0, 1, 0, 2, 0, 0, 0, 0};
  return f;
}

TEST(facts_readings, writes_every_known_reading) {
  // s4.tc_way is on, but the exact list holds no tc_way: without slip facts from an earlier group
  // there is no wheelspin to answer.
  InstalledSwitches s{{"s3.facts_plausible", true}, {"s4.tc_way", true}};
  Fixture f = readings_fixture();
  // brake_c prints the raw 500.5 as printf does; the axle value rounds half away.
  EXPECT_EQ(facts_diff(f.run(facts_readings),
                       rows_of("water_c=89|brake_c=500|front_psi=25.2|rear_psi=24.5|fl_kpa=172|"
                               "fr_kpa=176|rl_kpa=168|rr_kpa=170|oil_c=101|front_brake_c=501|"
                               "rear_brake_c=300|tc=3|abs=2|tc_max=12|abs_max=10|motor_map=4|"
                               "arb_front=5|dents_now=2"),
                       {}, true),
            "");

  // Temperatures of 0 or less are unknown.
  f.player().water_temp_c = 0;
  f.player().oil_temp_c = -5;
  // Checks absence only. The other readings of the fixture are still written and are ignored here.
  EXPECT_EQ(facts_diff(f.run(facts_readings), {}, {"water_c", "oil_c"}), "");

  // The readings come from the player part of the snapshot, so without it the group must leave the
  // map empty.
  f.snapshot.player.reset();
  EXPECT_TRUE(f.run(facts_readings).empty());
}

TEST(facts_readings, pressures_brakes_and_settings_edges) {
  using Four = std::array<double, 4>;
  struct Row {
    const char* what;
    bool plausible;
    Sim sim;
    Four kpa;
    Four brakes;
    const char* want;
    const char* absent;
  };
  const Four kpa = {172, 176, 168, 170};
  const Four brakes = {400, 500, 300, 300};
  // Not one wheel is above 0, so all three brake facts have to be missing.
  const Four no_brakes = {-273.15, kNone, -100, -150};
  // The front axle has a usable 350, but the axle facts are written as a pair: with no rear
  // reading both are left out, and only brake_c remains.
  const Four no_rears = {350, -273.15, -273.15, kNone};
  const char* const no_psi = "fl_kpa|front_psi|rear_psi";
  // Unchecked, a wheel at 0 still enters the mean: 88 kPa is 12.8 psi. Checked, 0 or 75 kPa drops
  // that wheel's kPa, while 401 keeps it; in all three cases both psi facts go, even though the
  // rear axle is fine. Wheels are rounded to whole kPa before the mean: 173 and 176 give 174.5
  // kPa, so 25.3 psi, where the raw 172.5 and 175.5 would give 25.2.
  const Row rows[] = {
      {"wheel at 0",
       false,
       Sim::lmu,
       {0, 176, 168, 170},
       brakes,
       "front_psi=12.8|rear_psi=24.5|fr_kpa=176",
       "fl_kpa"},
      {"wheel at 0, checked", true, Sim::lmu, {0, 176, 168, 170}, brakes, "fr_kpa=176", no_psi},
      {"75 kPa, checked",
       true,
       Sim::lmu,
       {75, 176, 168, 170},
       brakes,
       "fr_kpa=176|rl_kpa=168|rr_kpa=170",
       no_psi},
      {"401 kPa, checked",
       true,
       Sim::lmu,
       {401, 176, 168, 170},
       brakes,
       "fl_kpa=401",
       "front_psi|rear_psi"},
      {"whole kPa first",
       false,
       Sim::lmu,
       {172.5, 175.5, 168.4, 170.4},
       brakes,
       "fl_kpa=173|fr_kpa=176|front_psi=25.3|rear_psi=24.5",
       ""},
      {"no brake reading", true, Sim::lmu, kpa, no_brakes, "",
       "brake_c|front_brake_c|rear_brake_c"},
      {"rear axle unknown", true, Sim::lmu, kpa, no_rears, "brake_c=350",
       "front_brake_c|rear_brake_c"},
      {"F1: no engine map", true, Sim::f1, kpa, brakes, "tc=3|abs=2|tc_max=12|abs_max=10",
       "motor_map"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    InstalledSwitches s{{"s3.facts_plausible", row.plausible}};
    Fixture f = readings_fixture();
    f.snapshot.sim = row.sim;
    for (std::size_t w = 0; w < 4; ++w) {
      f.player().wheels[w].pressure_kpa = row.kpa[w];
      f.player().wheels[w].brake_temp_c = row.brakes[w];
    }
    // Not exact, since each row names just the facts it is about and the fixture makes the group
    // write many more.
    EXPECT_EQ(facts_diff(f.run(facts_readings), rows_of(row.want), keys_of(row.absent)), "");
  }
}

TEST(facts_readings, tc_way_after_rear_wheelspin) {
  struct Row {
    const char* what;
    Sim sim;
    std::uint8_t tc, tc_max;
    const char* slip_kind;
    const char* slip_what;
    bool tc_way_switch;
    const char* want;  // "" for no tc_way
  };
  // The rear axle has to be the one spinning, alone or as "both rears", and a scale must be known.
  // Below its highest step the answer is "up", on it "top".
  const Row rows[] = {
      {"3 of 12", Sim::lmu, 3, 12, "spin", "rears", true, "up"},
      {"12 of 12", Sim::f1, 12, 12, "spin", "both rears", true, "top"},
      {"front wheelspin", Sim::lmu, 3, 12, "spin", "fronts", true, ""},
      {"a lock-up", Sim::lmu, 3, 12, "lock", "rears", true, ""},
      {"switch off", Sim::lmu, 3, 12, "spin", "rears", false, ""},
      {"no TC scale", Sim::lmu, 3, 0, "spin", "rears", true, ""},
      // iRacing reads the scale of its car row: 1 to 9, more with a higher number.
      {"iRacing 3 of 9", Sim::iracing, 3, 0, "spin", "rears", true, "up"},
      {"iRacing 9 of 9", Sim::iracing, 9, 0, "spin", "rears", true, "top"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    InstalledSwitches s{{"s4.tc_way", row.tc_way_switch}, {"sk.car_controls", false}};
    Fixture f = readings_fixture();
    f.snapshot.sim = row.sim;
    // Set for the other sims too. The LMU row without a scale still expects no tc_way, so there
    // the model text does not supply one.
    f.player().car_model = "BMW M4 GT3";
    f.player().aids.tc = row.tc;
    f.player().aids.tc_max = row.tc_max;
    // The group reads the slip from the map it is given, so these two facts must be in place
    // before it runs.
    Facts facts{{"slip_kind", row.slip_kind}, {"slip_what", row.slip_what}};
    facts = f.run(facts_readings, std::move(facts));
    // An inexact comparison would pass over an unexpected tc_way, so the empty case names the key
    // as absent.
    if (*row.want)
      EXPECT_EQ(facts_diff(facts, {{"tc_way", row.want}}), "");
    else
      EXPECT_EQ(facts_diff(facts, {}, {"tc_way"}), "");
  }
}

TEST(facts_readings, iracing_takes_tc_and_abs_from_the_car_knowledge) {
  InstalledSwitches s{{"s3.facts_plausible", true}};
  Fixture f = readings_fixture();
  f.snapshot.sim = Sim::iracing;
  // Clears the fixture's highest steps, 12 and 10, so that the expected 9 and 11 can only come
  // from the car knowledge.
  f.player().aids = {};
  f.player().aids.tc = 3;
  f.player().aids.abs = 4;
  f.car().vehicle = "BMW M4 GT3";  // the model text is empty: the entry name stands in
  EXPECT_EQ(
      facts_diff(f.run(facts_readings),
                 rows_of("tc=3|tc_max=9|tc_dir=more|abs=4|abs_max=11|abs_dir=more"), {"motor_map"}),
      "");
  // Without a match, the settings 3 and 4 are dropped together with their scales.
  f.car().vehicle = "An unknown car";
  EXPECT_EQ(facts_diff(f.run(facts_readings), {}, {"tc", "tc_max", "abs", "abs_max"}), "");
}

TEST(facts_pressure_targets, gt3_practice_runs_against_the_window) {
  struct Row {
    const char* what;
    SessionKind kind;
    const char* class_text;
    bool garage, pit_lane, switch_on;
    double front_kpa, rear_kpa;
    const char* want;  // exact; "" for none
  };
  const char* const inside =
      "run_front_psi=26.1|run_rear_psi=24.9|psi_target_lo=24.7|psi_target_hi=26.8";
  // 180 kPa is 26.1 psi and 172 kPa is 24.9 psi. The bounds are compared before rounding, and a
  // change aims at the middle of the window, about 25.75: 26.83 has to come down by 1.1, 23.2 has
  // to go up by 2.5. The class must begin with GT3 in capitals, and the car must be in the garage
  // or the pit lane.
  const Row rows[] = {
      {"inside the window", SessionKind::practice, "GT3", true, false, true, 180, 172, inside},
      {"26.83 is outside though it prints 26.8", SessionKind::practice, "GT3", true, false, true,
       185, 160,
       "run_front_psi=26.8|run_rear_psi=23.2|psi_target_lo=24.7|psi_target_hi=26.8|"
       "psi_front_change=1.1|psi_front_way=down|psi_rear_change=2.5|psi_rear_way=up"},
      {"GT3 with more words, in the pit lane", SessionKind::practice, "GT3 Pro-Am", false, true,
       true, 180, 172, inside},
      {"gt3 in lower case", SessionKind::practice, "gt3", true, false, true, 180, 172, ""},
      {"on track", SessionKind::practice, "GT3", false, false, true, 180, 172, ""},
      {"qualifying", SessionKind::qualifying, "GT3", true, false, true, 180, 172, ""},
      {"switch off", SessionKind::practice, "GT3", true, false, false, 180, 172, ""},
      {"no lap pressures", SessionKind::practice, "GT3", true, false, true, kNone, kNone, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    InstalledSwitches s{{"s4.pressure_target", row.switch_on}};
    Fixture f;
    f.snapshot.session.session_kind = row.kind;
    f.car().class_ = row.class_text;
    f.car().in_garage = row.garage;
    f.player().in_pit_lane = row.pit_lane;
    // Only the front decides whether lap pressures exist, so a row without them sets both values
    // to kNone.
    if (!std::isnan(row.front_kpa))
      f.digest.lap_pressures = LapPressures{row.front_kpa, row.rear_kpa};
    EXPECT_EQ(facts_diff(f.run(facts_pressure_targets), rows_of(row.want), {}, true), "");
  }
}

}  // namespace
}  // namespace wendivalo::engine

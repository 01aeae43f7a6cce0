/*
 * Checks how the session and player records of the context are built from a snapshot, the digest
 * and the facts. Most tests run a table of rows through digest_session_info or digest_you, the
 * latter by way of a Scene that each row builds afresh, so nothing carries over. Switches are set
 * by an InstalledSwitches object, which has to be alive while the record is built. The rows sit on
 * the edges: rounding, limits, unreadable facts and readings that are absent.
 */
#include "engine/moments/context_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/features/tests/installed_switches.h"
#include "engine/verdicts/track_guides.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;
using snapshot::GameSnapshot;
using snapshot::PlayerSnapshot;

// Plays a reading that is absent or broken. It compares unequal even to itself, so the code under
// test has to look for it expressly.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A player's car in a small GT3 field with telemetry; nothing dented.
struct Scene {
  // Tests change the digest, the snapshot or the facts first and call you() last, since it builds
  // the record from their state at that moment.
  DigestState digest;
  GameSnapshot snapshot;
  Facts facts;

  Scene() {
    CarSnapshot me;
    me.is_player = true;
    me.car_id = 4;
    me.driver = "Ana Reis";
    me.class_ = "GT3";
    me.class_place = 3;
    me.laps = 7;
    me.best_lap_s = 99.87;
    // Copied after the class, place and laps are set, so Kim shares them with the player.
    CarSnapshot other = me;
    other.is_player = false;
    other.car_id = 5;
    other.driver = "Kim";
    // The player sits in the middle, so taking the first car would be noticed. me() and the tests
    // that write to `cars[1]` rely on this order.
    snapshot.cars = {other, me, other};
    snapshot.cars[2].class_ = "gt3";  // another class: the match is exact
    snapshot.player = PlayerSnapshot{};
    // Full tread and warm cores on all four wheels, so that a row changes only what it is about.
    for (auto& wheel : snapshot.player->wheels) {
      wheel.wear = 1.0;
      wheel.carcass_temp_c = 80.0;
    }
  }

  const CarSnapshot& me() const { return snapshot.cars[1]; }
  // Valid because the constructor always fills the optional.
  PlayerSnapshot& player() { return *snapshot.player; }

  // By default the laps to go are unknown; the fuel test passes 25 known laps.
  You you(double now_s = 1000, bool laps_known = false, double laps_to_go = 0) const {
    return digest_you(digest, snapshot, me(), facts, laps_known, laps_to_go, now_s);
  }
};

TEST(digest_session_info, copies_the_session_and_words_rain_sim_and_safety_car) {
  // An empty `want_` field means the record must leave that entry out, not that it goes unchecked.
  struct Row {
    const char* what;
    snapshot::Sim sim;
    snapshot::SessionPhase phase;
    std::optional<snapshot::SafetyCar> safety_car;
    double rain;
    float time_left;
    std::optional<std::string> want_sim;
    std::optional<std::string> want_safety_car;
    std::optional<std::uint8_t> want_rain;
    float want_time_left;
  };
  using snapshot::SafetyCar;
  using snapshot::SessionPhase;
  using snapshot::Sim;
  // The virtual safety car gets its word only under the full-course yellow. Rain becomes whole
  // percent: 0.004 is 0.4 and gives nothing, 0.005 is 0.5 and gives 1, 1.7 is held at 100. A time
  // left of -1 comes out as 0, and the `lmu` sim gets no word.
  const Row rows[] = {
      {"virtual safety car under a full-course yellow", Sim::f1, SessionPhase::full_course_yellow,
       SafetyCar::virtual_, 0, 300, "f1", "virtual", std::nullopt, 300},
      {"the same word in the green", Sim::f1, SessionPhase::green, SafetyCar::virtual_, 0, 300,
       "f1", std::nullopt, std::nullopt, 300},
      {"rain 0.4 % rounds to nothing", Sim::lmu, SessionPhase::green, std::nullopt, 0.004, 0,
       std::nullopt, std::nullopt, std::nullopt, 0},
      {"rain 0.5 % rounds up", Sim::iracing, SessionPhase::green, std::nullopt, 0.005, -1,
       "iracing", std::nullopt, 1, 0},
      {"rain beyond the whole", Sim::lmu, SessionPhase::green, std::nullopt, 1.7, 12.5,
       std::nullopt, std::nullopt, 100, 12.5},
      {"rain not a number", Sim::lmu, SessionPhase::green, std::nullopt, kNaN, 1, std::nullopt,
       std::nullopt, std::nullopt, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    GameSnapshot snap;
    snap.sim = row.sim;
    snap.multi_class = true;
    snap.session.session_kind = snapshot::SessionKind::race;
    snap.session.track_name = "Testring";
    snap.session.phase = row.phase;
    snap.session.safety_car = row.safety_car;
    snap.session.raining = row.rain;
    snap.session.time_left_s = row.time_left;
    // A fresh digest has no track guide, which is why both corner lists are expected empty below.
    const SessionInfo info = digest_session_info(DigestState{}, snap);
    EXPECT_EQ(info.kind, "race");
    EXPECT_TRUE(info.multiclass);
    EXPECT_EQ(info.track, "Testring");
    EXPECT_EQ(info.phase, std::string(snapshot::session_phase_word(row.phase)));
    EXPECT_EQ(info.time_left_s, row.want_time_left);
    EXPECT_EQ(info.sim, row.want_sim);
    EXPECT_EQ(info.safety_car, row.want_safety_car);
    EXPECT_EQ(info.raining_pct, row.want_rain);
    EXPECT_TRUE(info.corners.empty()) << "no guide, no corners";
    EXPECT_TRUE(info.famous_corners.empty());
  }
}

TEST(digest_session_info, lists_the_guide_corners_and_the_famous_ones_under_their_switch) {
  DigestState digest;
  digest.corners.guide = track_guide_for("Circuit de la Sarthe");
  // Fatal on purpose: without a guide the corner lists would be empty and the checks below would
  // say nothing about the switch.
  ASSERT_NE(digest.corners.guide, nullptr);
  GameSnapshot snap;
  snap.session.track_name = "Circuit de la Sarthe";
  const std::vector<std::string> corners = {"Dunlop Curve (turn 1)",
                                            "Dunlop Chicane (turn 2-3)",
                                            "The Esses (turn 4-5)",
                                            "Tertre Rouge (turn 6)",
                                            "first Mulsanne chicane",
                                            "second Mulsanne chicane",
                                            "Mulsanne Corner",
                                            "Indianapolis",
                                            "Arnage",
                                            "Porsche Curves",
                                            "Ford Chicanes"};
  {
    InstalledSwitches s{{"nr.corner_names", true}};
    const SessionInfo info = digest_session_info(digest, snap);
    EXPECT_EQ(info.corners, corners);
    // The famous names drop the turn numbers, and the Esses and the two numbered Mulsanne chicanes
    // are not among them.
    EXPECT_EQ(info.famous_corners,
              (std::vector<std::string>{"Dunlop Curve", "Dunlop Chicane", "Tertre Rouge",
                                        "Mulsanne Corner", "Indianapolis", "Arnage",
                                        "Porsche Curves", "Ford Chicanes"}));
  }
  InstalledSwitches s{{"nr.corner_names", false}};
  const SessionInfo info = digest_session_info(digest, snap);
  // The switch governs the famous list alone; the full list stays the same.
  EXPECT_EQ(info.corners, corners);
  EXPECT_TRUE(info.famous_corners.empty());
}

TEST(digest_you, copies_the_car_and_counts_its_class_exactly) {
  Scene scene;
  scene.digest.start_class_place = 5;
  // Lap times are rounded to three decimals: 99.9996 becomes 100.0 and 101.0005 becomes 101.001.
  scene.digest.recent_laps = {100.12345, 99.9996, 101.0005};
  scene.snapshot.cars[1].in_pits = true;
  const You you = scene.you();
  EXPECT_EQ(you.class_, "GT3");
  EXPECT_EQ(you.class_place, 3);
  EXPECT_EQ(you.start_class_place, 5);
  EXPECT_EQ(you.cars_in_class, 2u) << "the player and Kim; \"gt3\" is another class";
  EXPECT_EQ(you.laps_done, 7);
  EXPECT_EQ(you.last_laps_s, (std::vector<double>{100.123, 100.0, 101.001}));
  EXPECT_EQ(you.best_lap_s, 99.87);
  EXPECT_TRUE(you.in_pit_lane);
  EXPECT_EQ(you.damage, "none");
  // With no facts, hit, fuel use or sector data given, the optional parts must stay empty rather
  // than hold zeros.
  EXPECT_FALSE(you.car || you.sectors || you.impact || you.repair || you.fuel_laps_left);
}

TEST(digest_you, worst_tread_passes_over_unread_tyres) {
  struct Row {
    std::array<double, 4> treads;
    double want;
  };
  // The lowest tread that was read wins, here 0.62 past the NaN. Four unread tyres count as full,
  // and 1.3 is held at 1.0.
  const Row rows[] = {
      {{0.62, 0.80, kNaN, 0.71}, 0.62},
      {{kNaN, kNaN, kNaN, kNaN}, 1.0},
      {{1.3, 1.3, 1.3, 1.3}, 1.0},
  };
  for (const Row& row : rows) {
    Scene scene;
    // A NaN as the first value must not stick as the minimum, so the second row starts with one.
    for (std::size_t w = 0; w < 4; ++w) scene.player().wheels[w].wear = row.treads[w];
    EXPECT_EQ(scene.you().worst_tyre_tread, row.want) << row.treads[0];
  }
}

TEST(digest_you, tyre_cores_count_above_minus_100_and_temperatures_follow_their_switch) {
  struct Row {
    const char* what;
    std::array<double, 4> cores;
    bool temps_on;
    std::optional<double> want_hottest;
    std::optional<std::array<double, 4>> want_cores;
    std::optional<double> want_track;
  };
  // A core counts only above -100, so exactly -100.0 is unread. The hottest core is rounded, 91.6
  // to 92, and is given with the switch off too; the four cores and the track temperature need the
  // switch. One unread core is passed on as -273 beside the others, but with none read the whole
  // array is left out.
  const Row rows[] = {
      {"one core unread",
       {85.4, -273.0, 91.6, 90.0},
       true,
       92.0,
       std::array<double, 4>{85.0, -273.0, 92.0, 90.0},
       31.5},
      {"switch off", {85.4, -273.0, 91.6, 90.0}, false, 92.0, std::nullopt, std::nullopt},
      {"no core read", {-273.0, -273.0, -100.0, -273.0}, true, std::nullopt, std::nullopt, 31.5},
      {"a half goes up",
       {84.5, 80.0, 80.0, 80.0},
       true,
       85.0,
       std::array<double, 4>{85.0, 80.0, 80.0, 80.0},
       31.5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    InstalledSwitches s{{"w3.digest_temps", row.temps_on}};
    Scene scene;
    // The air value is no number on purpose: it must come out empty without spoiling the track
    // temperature next to it.
    scene.facts = {{"track_c", "31.5"}, {"air_c", "x"}};
    for (std::size_t w = 0; w < 4; ++w) scene.player().wheels[w].carcass_temp_c = row.cores[w];
    const You you = scene.you();
    EXPECT_EQ(you.hottest_tyre_core_c, row.want_hottest);
    EXPECT_EQ(you.tyre_cores_c, row.want_cores);
    EXPECT_EQ(you.track_c, row.want_track);
    EXPECT_EQ(you.air_c, std::nullopt) << "an unreadable air temperature";
  }
}

TEST(digest_you, damage_is_new_for_60_s_after_the_hit_and_none_without_dents) {
  struct Row {
    std::optional<double> hit_at;
    bool dented;
    const char* want;
  };
  // With the clock at 1000, a hit at 940.1 is 59.9 s old and new, while one at 940.0 is 60 s old
  // and no longer so. Dents without a recorded hit are old, and a hit 1 s ago that left no dent is
  // "none".
  const Row rows[] = {
      {940.1, true, "new"},   {940.0, true, "old"},  {std::nullopt, true, "old"},
      {999.0, false, "none"}, {1000.0, true, "new"},
  };
  for (const Row& row : rows) {
    Scene scene;
    scene.digest.last_hit_at = row.hit_at;
    // A single panel at the lowest level above zero is enough to count as damage.
    if (row.dented) scene.player().dents[6] = 1;
    EXPECT_EQ(scene.you(1000).damage, row.want) << row.hit_at.value_or(-1) << " " << row.dented;
  }
}

TEST(digest_you, fuel_laps_left_from_the_verdict_else_the_tank_that_runs_out_first) {
  struct Row {
    const char* what;
    bool verdict_on;
    std::optional<double> fuel_use;
    std::optional<double> energy_use;
    std::optional<double> rest_energy_use;
    bool energy_seen;
    float energy;
    std::optional<double> game_laps;
    std::optional<double> want;
  };
  // The tank holds 38, so a use of 2.1 gives 18.1 laps. Energy at 0.55 with 0.03 per lap gives
  // 18.3 and fuel decides; at 0.50 it gives 16.7 and energy decides. A use of 0.001 is ignored, or
  // 0.01 of energy would give 10 laps and win. With the verdict on the figure is in whole laps:
  // 18.0 for 18.1, 12.0 for 12.34.
  const Row rows[] = {
      {"the verdict's whole laps", true, 2.1, 0.03, std::nullopt, true, 0.55f, std::nullopt, 18.0},
      {"fuel runs out first", false, 2.1, 0.03, std::nullopt, true, 0.55f, std::nullopt, 18.1},
      {"energy runs out first", false, 2.1, 0.03, std::nullopt, true, 0.50f, std::nullopt, 16.7},
      {"energy from the REST answers", false, 2.1, std::nullopt, 0.03, true, 0.50f, std::nullopt,
       16.7},
      {"no tank shown: fuel alone", false, 2.1, 0.03, std::nullopt, false, 0.50f, std::nullopt,
       18.1},
      {"energy use too small to count", false, 2.1, 0.001, std::nullopt, true, 0.01f, std::nullopt,
       18.1},
      {"energy alone", false, std::nullopt, 0.03, std::nullopt, true, 0.50f, 40.0, 16.7},
      // The game's fuel laps are the fuel tank's, as in the verdict and the facts.
      {"the game's fuel laps run out first", false, std::nullopt, 0.03, std::nullopt, true, 0.50f,
       10.0, 10.0},
      {"the game's own figure last", false, std::nullopt, std::nullopt, std::nullopt, false, 0,
       12.34, 12.3},
      {"the verdict with the game's figure", true, std::nullopt, std::nullopt, std::nullopt, false,
       0, 12.34, 12.0},
      {"nothing known", true, std::nullopt, std::nullopt, std::nullopt, false, 0, std::nullopt,
       std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The second switch stays on in each row; what varies is `energy_seen`, and without it the
    // energy figures must not count.
    InstalledSwitches s{{"pe.fuel_verdict", row.verdict_on}, {"s4.ve_only_with_a_tank", true}};
    Scene scene;
    scene.digest.fuel_lap_use.use_per_lap = row.fuel_use;
    scene.digest.energy_lap_use.use_per_lap = row.energy_use;
    // These uses are kept by driver name, so the key must be the name the Scene gives the player.
    if (row.rest_energy_use)
      scene.digest.car_condition.ve_per_lap["Ana Reis"] = *row.rest_energy_use;
    scene.digest.energy_seen = row.energy_seen;
    scene.player().fuel = 38;
    scene.player().virtual_energy = row.energy;
    scene.player().game_fuel_laps = row.game_laps;
    const You you = scene.you(1000, true, 25);
    // Fatal on a mismatch, so the dereference below runs only when both sides hold a value.
    ASSERT_EQ(you.fuel_laps_left.has_value(), row.want.has_value());
    if (row.want) {
      EXPECT_DOUBLE_EQ(*you.fuel_laps_left, *row.want);
    }
    // The fuel record comes from the verdict, so with that switch off it stays empty even when the
    // laps left are known.
    EXPECT_EQ(you.fuel.has_value(), row.verdict_on && row.want.has_value());
  }
}

TEST(digest_you, reads_tank_limit_stops_and_laps_left_from_the_facts) {
  struct Row {
    Facts facts;
    std::optional<std::string> want_limit;
    std::optional<std::uint8_t> want_stops;
    std::optional<std::uint16_t> want_laps;
    std::optional<double> want_lost;
  };
  // The tank limit needs both lap figures and a real difference: 12.0 against 12.0 or a lone 11.9
  // names none, 11.9 against 12.0 names energy. Whole numbers may carry a plus sign, but "-1",
  // "1.0" and "2.5" are refused. So are 300 stops and 65536 laps, which do not fit the 8-bit and
  // 16-bit fields and must not wrap round.
  const Row rows[] = {
      {{{"energy_laps", "12.0"}, {"fuel_laps", "12.0"}, {"stops_left", "+2"}, {"laps_left", "25"}},
       std::nullopt,
       2,
       25,
       std::nullopt},
      {{{"energy_laps", "11.9"},
        {"fuel_laps", "12.0"},
        {"stops_left", "-1"},
        {"laps_left", "+7"},
        {"time_lost_s", "4.5"}},
       "energy",
       std::nullopt,
       7,
       4.5},
      {{{"energy_laps", "11.9"}, {"stops_left", "300"}, {"laps_left", "65536"}},
       std::nullopt,
       std::nullopt,
       std::nullopt,
       std::nullopt},
      {{{"energy_laps", "x"},
        {"fuel_laps", "3"},
        {"stops_left", "1.0"},
        {"laps_left", "2.5"},
        {"time_lost_s", "lots"}},
       std::nullopt,
       std::nullopt,
       std::nullopt,
       std::nullopt},
  };
  for (const Row& row : rows) {
    Scene scene;
    scene.facts = row.facts;
    const You you = scene.you();
    EXPECT_EQ(you.tank_limit, row.want_limit);
    EXPECT_EQ(you.stops_left, row.want_stops);
    EXPECT_EQ(you.laps_left, row.want_laps);
    EXPECT_EQ(you.time_lost_s, row.want_lost);
  }
}

TEST(digest_you, reads_the_repair_verdict_back_only_with_known_words) {
  struct Row {
    Facts facts;
    std::optional<RepairRecord> want;
  };
  // Verdict and reason must both be known words, in exact case: "Box" or the reason "cheap" drops
  // the whole record. A bad number costs only its own field, so a payback of "-3" leaves the rest
  // of the "stay" record standing.
  const Row rows[] = {
      {{{"repair_verdict", "box"}, {"repair_why", "pays"}, {"repair_payback", "3"}},
       RepairRecord{"box", "pays", 3, std::nullopt}},
      {{{"repair_verdict", "stay"},
        {"repair_why", "break_even"},
        {"repair_payback", "-3"},
        {"repair_break_even_s", "0.8"}},
       RepairRecord{"stay", "break_even", std::nullopt, 0.8}},
      {{{"repair_verdict", "box"}, {"repair_why", "cheap"}}, std::nullopt},
      {{{"repair_verdict", "Box"}, {"repair_why", "pays"}}, std::nullopt},
      {{{"repair_verdict", "unknown"}}, std::nullopt},
      {{{"repair_why", "pays"}}, std::nullopt},
  };
  for (const Row& row : rows) {
    Scene scene;
    scene.facts = row.facts;
    EXPECT_EQ(scene.you().repair, row.want);
  }
}

TEST(digest_you, grades_the_last_hit_on_the_impact_ladder) {
  struct Row {
    const char* what;
    bool ladder;
    bool hit;
    std::array<std::uint8_t, 8> dents;
    bool flat;
    std::optional<Impact> want;
  };
  const std::array<std::uint8_t, 8> one_dent = {1, 0, 0, 0, 0, 0, 0, 0};
  const std::array<std::uint8_t, 8> bad_dent = {0, 2, 0, 0, 0, 0, 0, 0};
  const std::array<std::uint8_t, 8> no_dent{};
  // The grade is the last number: 1 for one light dent, 3 as soon as a tyre is flat or a panel
  // stands at 2. The last three rows each take away one condition, the switch, the hit or the
  // dents, and expect no grade at all.
  const Row rows[] = {
      {"a light hit", true, true, one_dent, false, Impact{2, 1500, 2500, false, 1}},
      {"a flat tyre makes it heavy", true, true, one_dent, true, Impact{2, 1500, 2500, true, 3}},
      {"a badly dented panel", true, true, bad_dent, false, Impact{2, 1500, 2500, true, 3}},
      {"ladder off", false, true, one_dent, false, std::nullopt},
      {"no hit recorded", true, false, one_dent, false, std::nullopt},
      {"no dent left", true, true, no_dent, false, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    InstalledSwitches s{{"pe.impact_ladder", row.ladder}};
    Scene scene;
    if (row.hit) scene.digest.last_hit_at = 900;
    // Set in each row, even without a hit, so the mark alone must not bring out an impact. Its
    // 1499.5 and 2500.4 show the rounding to 1500 and 2500, and its 900 is the time of the hit
    // above.
    scene.digest.impact_burst_at_hit = ImpactBurstMark{1499.5, 2500.4, 900, 2};
    // The same dents go to the digest and the player, so the digest has already seen the damage
    // the player shows.
    scene.digest.damage_seen = row.dents;
    scene.player().dents = row.dents;
    scene.player().wheels[2].flat = row.flat;
    EXPECT_EQ(scene.you().impact, row.want);
  }
}

TEST(digest_you, copies_the_game_blocks_and_the_held_verdicts_under_their_switches) {
  Scene scene;
  PlayerSnapshot& p = scene.player();
  p.fuel_unit = snapshot::FuelUnit::kg;
  p.pits = snapshot::PitsState{true, false};
  // The mode comes first here and third in the record, where it is the word "overtake".
  p.energy = snapshot::EnergyState{snapshot::DeployMode::overtake, 2.5, 4.0, 0.3, 0.7};
  // The record expected below holds the same values in another order, and they differ enough that
  // swapped fields would mostly show.
  p.race_state = snapshot::RaceState{17u, 2u, std::nullopt, 12.5, 3.0, 4u, true, false};
  p.tyres_from_stop = true;
  scene.digest.tyre_verdict.verdict.front = "window";
  scene.digest.tyre_verdict.verdict.rear = "hot";
  {
    // Each switch object sits in its own block, so the one for the next setting is made after this
    // one is gone.
    InstalledSwitches s{{"pe.tyre_state", true}};
    const You you = scene.you();
    EXPECT_EQ(you.fuel_unit, "kg");
    EXPECT_EQ(you.drs, (DrsState{true, false}));
    EXPECT_EQ(you.ers, (ErsState{2.5, 4.0, "overtake", 0.3, 0.7}));
    EXPECT_EQ(you.iracing, (IracingRaceState{4, 17, true, false, 12.5, 3.0, 2, std::nullopt}));
    EXPECT_TRUE(you.tyres_from_stop);
    ASSERT_TRUE(you.tyre_state);
    EXPECT_EQ(you.tyre_state->rear, "hot");
  }
  {
    InstalledSwitches s{{"pe.tyre_state", false}};
    EXPECT_FALSE(scene.you().tyre_state);
  }
  InstalledSwitches s{{"pe.tyre_state", true}};
  // The rear band stays "hot" and the switch is on, so the absent front band alone must hold the
  // state back.
  scene.digest.tyre_verdict.verdict.front.reset();
  EXPECT_FALSE(scene.you().tyre_state) << "no front band is no verdict";
}

}  // namespace
}  // namespace wendivalo::engine

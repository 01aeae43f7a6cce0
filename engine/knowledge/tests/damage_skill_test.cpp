/*
 * Checks which damage notes come out for a given moment, and in what order. A car in the garage or
 * stopped in the pit lane gets the repairs note, while out on track the damage finding speaks
 * instead. F1 notes need both their fact and the F1 record on the player. The expected texts keep
 * their {placeholders}, so these tests cover the choice of template and not the filling in of
 * numbers.
 */
#include "engine/knowledge/damage_skill.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/digest/facts/damage_finding.h"
#include "engine/digest/facts/fact_values.h"

namespace wendivalo::engine {
namespace {

using Lines = std::vector<SkillNote>;

const char* const kRepairs = "repairs under way, about {repair_s} s, {time_left_min} minutes left";
const char* const kDrs =
    "DRS fault: the flap won't work, no DRS until it is fixed at the stop; tell the driver to "
    "plan passes without it";

// Starts as a dented car out on track. The f1_drs_fault fact is there from the start, but it
// yields a note only when f1 is true, so the plain moments also prove that the fact alone is not
// enough.
struct DamageMoment {
  snapshot::GameSnapshot snapshot;
  Facts facts{{"repair_s", "40"}, {"time_left_min", "25"}, {"f1_drs_fault", "yes"}};

  explicit DamageMoment(bool f1 = false) {
    snapshot.player.emplace();
    snapshot.player->dents[4] = 1;
    if (f1) snapshot.player->f1_car.emplace();
    snapshot.cars.resize(2);
    snapshot.cars[0].is_player = true;
    snapshot.cars[1].in_garage = true;  // another car's garage says nothing of ours
  }
  Lines notes() const { return skill_damage(snapshot, facts); }
  // Dereferences the result unchecked, so call it only while a dent is set; with no dents there is
  // no finding to read.
  SkillNote finding() const { return *digest_damage_finding(snapshot.player->dents, facts); }
};

TEST(skill_damage, repairs_in_the_pits_the_finding_out_on_track) {
  EXPECT_EQ(skill_damage(snapshot::GameSnapshot{}, Facts{}), Lines{});

  DamageMoment garage;
  garage.snapshot.cars[0].in_garage = true;
  EXPECT_EQ(garage.notes(), (Lines{{true, kRepairs}}));

  // At 4 km/h in the pit lane the car still counts as stopped. Without the time_left_min fact the
  // note ends after the repair time instead of showing an unfilled placeholder.
  DamageMoment stopped;
  stopped.snapshot.player->in_pit_lane = true;
  stopped.snapshot.player->speed_kmh = 4;
  stopped.facts.erase("time_left_min");
  EXPECT_EQ(stopped.notes(), (Lines{{true, "repairs under way, about {repair_s} s"}}));

  // At 40 km/h in the pit lane the car is neither under repair nor out on track, so the dent
  // yields no note at all and just the F1 fault is left.
  DamageMoment moving{true};
  moving.snapshot.player->in_pit_lane = true;
  moving.snapshot.player->speed_kmh = 40;
  EXPECT_EQ(moving.notes(), (Lines{{true, kDrs}}));

  DamageMoment track;
  EXPECT_EQ(track.notes(), Lines{track.finding()});
  // A flat wheel silences the finding even though the dent is still there.
  track.snapshot.player->wheels[2].flat = true;
  EXPECT_EQ(track.notes(), Lines{});

  // Without a dent the finding has nothing to say, and there are no repairs.
  DamageMoment clean;
  clean.snapshot.player->dents = {};
  clean.snapshot.cars[0].in_garage = true;
  EXPECT_EQ(clean.notes(), Lines{});
}

TEST(skill_damage, f1_part_notes_in_order) {
  // Clearing the dents below keeps the damage finding out of the list, so what remains comes from
  // the F1 facts. The DRS note is expected second because its fact is already among the defaults.
  DamageMoment f1{true};
  f1.snapshot.player->dents = {};
  for (const char* key : {"f1_engine_blown", "f1_ers_fault", "f1_part", "f1_part2",
                          "f1_gearbox_pct", "f1_engine_pct", "f1_unit", "f1_blister_wheel"})
    fact_set(f1.facts, key, "x");
  // 29.9 lies just under the 30 percent step: the aero note stays minor and its flag is false. At
  // 30, further down, the flag turns true and the text gets longer.
  fact_set(f1.facts, "f1_part_pct", "29.9");
  const Lines want = {
      {true,
       "the engine has failed: the car won't go on, get it off the racing line and stop "
       "safely"},
      {true, kDrs},
      {true,
       "ERS fault: the hybrid system is failing, less deployment on the straights; tell the "
       "driver"},
      {false,
       "aero damage: {f1_part} {f1_part_pct} percent, {f1_part2} {f1_part2_pct} percent: a "
       "little downforce lost"},
      {true, "gearbox damaged {f1_gearbox_pct} percent: short-shift and look after it"},
      {true, "engine damaged {f1_engine_pct} percent: short-shift and look after it"},
      {false, "power unit: the {f1_unit} is worn {f1_unit_wear_pct} percent"},
      {true,
       "the {f1_blister_wheel} tyre is blistering, {f1_blister_pct} percent: off the kerbs, "
       "fewer slides, it won't last"},
  };
  EXPECT_EQ(f1.notes(), want);

  fact_set(f1.facts, "f1_part_pct", "30");
  f1.facts.erase("f1_part2");
  // Index 3 is the aero note, behind the engine failure, DRS and ERS notes. With f1_part2 erased
  // it names one part.
  EXPECT_EQ(f1.notes()[3],
            (SkillNote{true,
                       "aero damage: {f1_part} {f1_part_pct} percent: downforce lost, the "
                       "balance changes, expect more understeer or a loose rear; a new wing is "
                       "only fitted at a stop, and the car finding says whether that stop "
                       "pays"}));

  // Without the F1 part record the F1 facts say nothing.
  DamageMoment other;
  other.snapshot.player->dents = {};
  other.facts = f1.facts;
  EXPECT_EQ(other.notes(), Lines{});
}

}  // namespace
}  // namespace wendivalo::engine

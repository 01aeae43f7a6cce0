/*
 * Checks the facts written about the cars around the player and the maths of catching a target
 * ahead. A five-car race with round numbers is built anew for each case, bent by that case's
 * change, and run through facts_field or facts_race_maths, and facts_diff compares the resulting
 * map with the expected rows. The whole-field and race-maths tests compare exactly, so a stray key
 * fails them, while the edge cases check only the keys they name. The race maths take the laps to
 * go from a fact already in the map, so it has to be set before the call.
 */
#include "engine/digest/facts/field_facts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/digest/facts/fact_values.h"
#include "engine/digest/facts/tests/facts_diff.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;
using snapshot::GameSnapshot;
using testing::FactRows;
using testing::facts_diff;

CarSnapshot car(const char* driver, const char* vehicle, const char* class_,
                std::uint8_t class_place, std::int16_t laps, double lap_m) {
  CarSnapshot c;
  // Gives the five cars of Field the ids 21, 20, 30, 40 and 50. Keep them distinct when adding a
  // car: an LMP2 leader on 10 laps would get 20, the same as Ann. A case that later changes laps
  // or class place leaves the id as it was made here.
  c.car_id = class_place * 10 + laps;
  c.driver = driver;
  c.vehicle = vehicle;
  c.class_ = class_;
  c.class_place = class_place;
  c.laps = laps;
  c.lap_distance_m = lap_m;
  return c;
}

// A green race on a 1000 m lap. The player is third in GT3, half way round
// lap 11; cars[] in list order: the LMP2 leader, then GT3 places 1, 2, the
// player and 4.
struct Field {
  DigestState digest;
  GameSnapshot snap;

  Field() {
    // With a 1000 m lap and the player's 100 s best lap, ten metres are one second: Ann at 620 m
    // is 120 m, so 12.0 s, ahead of the player at 500 m, and Bob at 560 m is 6.0 s ahead.
    snap.session.track_length_m = 1000;
    snap.session.session_kind = snapshot::SessionKind::race;
    snap.session.phase = snapshot::SessionPhase::green;
    snap.cars.push_back(car("Cy", "Charlie #12", "LMP2", 1, 11, 100));
    snap.cars.push_back(car("Ann", "Alpha #1", "GT3", 1, 10, 620));
    snap.cars.push_back(car("Bob", "Bravo", "GT3", 2, 10, 560));
    snap.cars.push_back(car("Me", "Team Me #7", "GT3", 3, 10, 500));
    snap.cars.push_back(car("Di", "Delta #44", "GT3", 4, 10, 400));
    // The accessors index snap.cars by position, so they are used only once all five cars are in
    // the list. A car put in before the end would shift them, and cars[3] in the helpers below,
    // onto the wrong driver.
    me().is_player = true;
    me().place = 5;
    me().best_lap_s = 100.0;  // the reference lap of the gap estimates
    // Within 107 % of her best (93.0 * 1.07 = 99.5), so this lap counts as her pace, unlike Bob's
    // 104.9 against a limit of just under 100.0.
    ann().last_lap_s = 95.2;
    ann().best_lap_s = 93.0;
    bob().last_lap_s = 104.9;  // over 107 % of its best: not pace
    bob().best_lap_s = 93.456;
    di().best_lap_s = 96.25;
    digest.last_tick_at = 1000;
    // The player's own lap in the pace facts: 96.0 against Ann's 95.2 gives a pace of 0.8.
    digest.recent_laps = {96.0};
  }
  CarSnapshot& ann() { return snap.cars[1]; }
  CarSnapshot& bob() { return snap.cars[2]; }
  CarSnapshot& me() { return snap.cars[3]; }
  CarSnapshot& di() { return snap.cars[4]; }
};

Facts field_facts(const Field& f) {
  Facts facts;
  facts_field(FactsFrame{f.digest, f.snap, f.snap.cars[3], std::nullopt}, facts);
  return facts;
}

TEST(facts_field, the_whole_field) {
  const Field f;
  const Facts got = field_facts(f);
  // Bob's vehicle has no "#", so he is missing from car_numbers and car_classes though drivers
  // still names him. class_bests leaves out both the player and the other class, and drops
  // trailing zeros: 93.0 becomes 93.
  const FactRows want = {
      {"my_class", "GT3"},
      {"class_place", "3"},
      {"drivers", "Cy\nAnn\nBob\nMe\nDi"},
      {"car_numbers", "#12\n#1\n#7\n#44"},
      {"car_classes", "#12\tLMP2\n#1\tGT3\n#7\tGT3\n#44\tGT3"},
      // The class rivals by class place, then the LMP2 leader.
      {"field_gaps",
       "Ann\t12.0\t0\t1\t95.200\t93.000\t\t\t0\t\t\t\t\t\t\t\n"
       "Bob\t6.0\t0\t2\t104.900\t93.456\t\t\t0\t\t\t\t\t\t\t5.6\n"
       "Di\t10.0\t0\t4\t\t96.250\t\t\t0\t\t\t\t\t\t\t10.0\n"
       "Cy\t\t\t1\t\t\t\t\t\t\t\t\t\t\t\t\t11"},
      {"class_leaders", "LMP2\tCy"},
      {"rivals", "Ann\nBob\nDi"},
      {"class_ahead", "Ann\nBob"},
      {"place", "5"},
      {"class_bests", "Ann\t93\nBob\t93.456\nDi\t96.25"},
      {"laps_done", "10"},
      {"classes", "GT3\nLMP2"},
  };
  EXPECT_EQ(facts_diff(got, want, {}, /*exact=*/true), "");
}

TEST(facts_field, edge_cases) {
  struct Case {
    const char* name;
    std::function<void(Field&)> change;
    FactRows want;
    std::vector<std::string> absent;
  };
  const std::vector<Case> cases = {
      {"no car number anywhere",
       [](Field& f) {
         for (CarSnapshot& c : f.snap.cars) c.vehicle = "Works Car";
       },
       {{"car_numbers", ""}, {"car_classes", ""}},
       {}},
      {"a rival without a class place counts as ahead",
       [](Field& f) { f.di().class_place = 0; },
       {{"class_ahead", "Ann\nBob\nDi"}},
       {}},
      {"a player without a class place has nobody ahead",
       [](Field& f) { f.me().class_place = 0; },
       {{"class_place", "0"}, {"class_ahead", ""}},
       {}},
      {"a rival 0.7 lap up is lapping, not racing, and is let by",
       [](Field& f) {
         // 11 laps and 200 m against the player's 10 laps and 500 m is 700 m up, 0.7 of a lap.
         f.di().laps = 11;
         f.di().lap_distance_m = 200;  // 300 m behind on the road
       },
       {{"rivals", "Ann\nBob"}, {"let_by", "Di"}},
       {}},
      {"exactly half a lap up is still a rival",
       [](Field& f) {
         // 11 laps and 0 m is 500 m up on the player, exactly 0.5 of a lap: the limit itself still
         // counts as racing, so let_by must stay out.
         f.di().laps = 11;
         f.di().lap_distance_m = 0;
       },
       {{"rivals", "Ann\nBob\nDi"}},
       {"let_by"}},
      {"start place kept, place now worse",
       [](Field& f) { f.digest.start_class_place = 1; },
       {{"start_class_place", "1"}, {"places_from_start", "2"}},
       {}},
      {"start place kept, place now better",
       [](Field& f) { f.digest.start_class_place = 5; },
       {{"start_class_place", "5"}, {"places_from_start", "2"}},
       {}},
      {"start place unchanged",
       [](Field& f) { f.digest.start_class_place = 3; },
       {{"start_class_place", "3"}},
       {"places_from_start"}},
      {"two places lost after holding first",
       [](Field& f) {
         // The samples hold a time and a class place. The fall from 1 to 3 gives two places lost;
         // the next case falls from 2 to 3, and a single place writes no fact.
         for (const PlaceSample s : {PlaceSample{965, 1}, {980, 1}, {995, 3}, {1000, 3}})
           f.digest.race_place_ring.push_back(s);
       },
       {{"places_lost", "2"}},
       {}},
      {"one place lost is not said",
       [](Field& f) {
         for (const PlaceSample s : {PlaceSample{965, 2}, {980, 2}, {995, 3}, {1000, 3}})
           f.digest.race_place_ring.push_back(s);
       },
       {},
       {"places_lost"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new Field for each case, so no change leaks into the next one.
    Field f;
    c.change(f);
    EXPECT_EQ(facts_diff(field_facts(f), c.want, c.absent), "");
  }
}

// The frame's own laps to go stay empty here; only the laps_left fact feeds the gain and the lap
// to drive.
Facts race_maths(const Field& f, const char* laps_left) {
  Facts facts;
  if (laps_left) fact_set(facts, "laps_left", laps_left);
  facts_race_maths(FactsFrame{f.digest, f.snap, f.snap.cars[3], std::nullopt}, facts);
  return facts;
}

// The gain is the gap shared over the laps left, and the lap is the target's pace less that gain.
// For Ann: 12.0 s over 10 laps is 1.2 a lap, and 95.2 - 1.2 = 94.0, written 1:34.0.
TEST(facts_race_maths, targets_gaps_and_paces) {
  struct Case {
    const char* name;
    std::function<void(Field&)> change;
    const char* laps_left;  // nullptr: no fact
    bool leader_laps;
    FactRows want;  // every race-maths key there is
  };
  // Ann as the leader: 12 s up the road, her 95.2 last lap is her pace.
  const FactRows ann = {{"place", "1"}, {"driver", "Ann"}, {"gap", "12.0"}, {"gain", "1.2"},
                        {"lap", "1:34.0"}, {"pace", "0.8"}};
  // Puts the prefix before each key and adds the rows to `more`, so calls nest to join two
  // targets. The order of rows does not matter, as facts_diff looks them up by key.
  const auto as = [](const char* prefix, const FactRows& rows, FactRows more = {}) {
    for (const auto& [key, value] : rows) more.emplace_back(std::string(prefix) + "_" + key, value);
    return more;
  };
  const auto none = [](Field&) {};
  const std::vector<Case> cases = {
      {"third: the leader is also two ahead, no podium target", none, "10", true,
       as("two_ahead", ann,
          as("leader", ann, {{"leader_last_lap", "1:35.2"}, {"leader_best_lap", "1:33.0"}}))},
      {"leading the class: no target at all",
       [](Field& f) {
         f.me().class_place = 1;
         f.ann().class_place = 2;
       },
       "10", true, {}},
      {"fourth: paces by the 107 % rule, a target without laps",
       [](Field& f) {
         // From fourth, the targets are places 3, 2 and 1, and Ann is both leader and three ahead.
         // Bob's last lap is too slow to count, so his best is his pace: 96.0 - 93.456 = 2.5, and
         // 93.456 - 0.6 = 92.9.
         f.me().class_place = 4;
         f.di().class_place = 3;
         f.di().lap_distance_m = 520;  // 2 s up the road
         f.di().best_lap_s.reset();
       },
       "10", false,
       as("leader", ann,
          {{"podium_place", "3"},
           {"podium_driver", "Di"},
           {"podium_gap", "2.0"},
           {"podium_gain", "0.2"},
           {"two_ahead_place", "2"},
           {"two_ahead_driver", "Bob"},
           {"two_ahead_gap", "6.0"},
           {"two_ahead_gain", "0.6"},
           {"two_ahead_lap", "1:32.9"},
           {"two_ahead_pace", "2.5"},
           {"three_ahead_place", "1"},
           {"three_ahead_driver", "Ann"},
           {"three_ahead_gap", "12.0"},
           {"three_ahead_gain", "1.2"},
           {"three_ahead_lap", "1:34.0"},
           {"three_ahead_pace", "0.8"}})},
      {"the leader's slow last lap: its best is the pace",
       [](Field& f) {
         // 104.9 is over 97.0 * 1.07 = 103.8, so the last lap is neither pace nor told as
         // leader_last_lap. The player's 96.0 beats 97.0 by 1.0; the pace fact has no sign, and
         // leader_quicker marks this direction.
         f.me().class_place = 2;
         f.ann().last_lap_s = 104.9;
         f.ann().best_lap_s = 97.0;
       },
       "10", true,
       {{"leader_place", "1"},
        {"leader_driver", "Ann"},
        {"leader_best_lap", "1:37.0"},
        {"leader_gap", "12.0"},
        {"leader_gain", "1.2"},
        {"leader_lap", "1:35.8"},
        {"leader_pace", "1.0"},
        {"leader_quicker", "yes"}}},
      {"laps left unknown: no gain or lap, paces still",
       [](Field& f) { f.me().class_place = 2; }, nullptr, false,
       {{"leader_place", "1"}, {"leader_driver", "Ann"}, {"leader_gap", "12.0"},
        {"leader_pace", "0.8"}}},
      {"under one lap left: no gain or lap",
       [](Field& f) { f.me().class_place = 2; }, "0", false,
       {{"leader_place", "1"}, {"leader_driver", "Ann"}, {"leader_gap", "12.0"},
        {"leader_pace", "0.8"}}},
      {"a target a lap away has no gap, and then nothing more",
       [](Field& f) {
         // Ann is now 1120 m up, more than a lap, so there is no gap, and without one no gain, lap
         // or pace follows.
         f.me().class_place = 2;
         f.ann().laps = 11;
       },
       "10", true,
       {{"leader_place", "1"}, {"leader_driver", "Ann"}, {"leader_last_lap", "1:35.2"},
        {"leader_best_lap", "1:33.0"}}},
      {"gain and pace under 0.05 s are not said",
       [](Field& f) {
         f.me().class_place = 4;
         f.di().class_place = 3;
         // 0.4 s over 10 laps is 0.04 a lap, and 96.02 against 96.0 is a pace of 0.02: both are
         // below the limit. Moving Ann and Bob to place 9 leaves no car in places 1 and 2, so Di
         // is the only target.
         f.di().lap_distance_m = 504;  // 0.4 s over 10 laps
         f.di().last_lap_s = 96.02;
         f.ann().class_place = 9;
         f.bob().class_place = 9;
       },
       "10", false,
       {{"podium_place", "3"}, {"podium_driver", "Di"}, {"podium_gap", "0.4"}}},
      {"a gap no lap time closes in the laps left; no own lap, no pace",
       [](Field& f) {
         f.me().class_place = 2;
         // 980 m up, just under a lap, so the gap still counts. Closing 98.0 s in one lap would
         // need a lap below zero from her 95.2 pace, so leader_lap is left out.
         f.ann().laps = 11;
         f.ann().lap_distance_m = 480;  // 98 s up the road
         f.digest.recent_laps.clear();
       },
       "1", false,
       {{"leader_place", "1"}, {"leader_driver", "Ann"}, {"leader_gap", "98.0"},
        {"leader_gain", "98.0"}}},
      {"not green", [](Field& f) { f.snap.session.phase = snapshot::SessionPhase::full_course_yellow; },
       "10", true, {}},
      {"not a race",
       [](Field& f) { f.snap.session.session_kind = snapshot::SessionKind::qualifying; }, "10",
       true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const InstalledSwitches switches{{"s4.leader_laps", c.leader_laps}};
    Field f;
    c.change(f);
    FactRows want = c.want;
    // The laps_left fact put in as input is still in the map afterwards, and the exact comparison
    // would report it as extra.
    if (c.laps_left) want.emplace_back("laps_left", c.laps_left);
    EXPECT_EQ(facts_diff(race_maths(f, c.laps_left), want, {}, /*exact=*/true), "");
  }
}

}  // namespace
}  // namespace wendivalo::engine

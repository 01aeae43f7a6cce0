/*
 * Exercises the checks that flag a message when its race figures or its talk of a rival's stop
 * lack backing in a map of string facts. The energy comparison is tested alone first, and the stop
 * rows then depend on it, because a car whose energy ends before the race does may be said to need
 * a stop. In the two tests that read message text, true means the text is flagged; in the energy
 * test, true means the energy runs short.
 */
#include "engine/guard/claims/rivals/race_math_stops.h"

#include <gtest/gtest.h>

namespace wendivalo::engine {
namespace {

TEST(claims_race_math_other_car, the_numbers_stay_with_their_target) {
  // The first name ends in \r\n and the others in \n, so Jonas must still match the leader with
  // either line ending.
  const Facts jonas_leads{{"drivers", "Lee Jonas\r\nKai Brandt\nJo Li"},
                          {"leader_driver", "Lee Jonas"}};
  // Same names with the leader swapped: "Jonas needs {leader_gap}" turns from false to true, since
  // the figure now belongs to Brandt.
  const Facts brandt_leads{{"drivers", "Lee Jonas\nKai Brandt"}, {"leader_driver", "Kai Brandt"}};
  // The podium driver is also the car ahead here, so {podium_gap} may be said of {driver_ahead}.
  // With no driver_behind fact, the same figure said of {driver_behind} is flagged.
  const Facts podium_ahead{{"podium_driver", "Kai Brandt"}, {"driver_ahead", "Kai Brandt"}};
  const Facts podium_elsewhere{{"podium_driver", "Kai Brandt"}, {"driver_ahead", "Lee Jonas"}};
  struct Row {
    const char* text;
    const Facts& facts;
    bool want;
  };
  const Facts none{};
  // A figure for a role needs that role's car in the text, by role word, place tag or name. "You
  // need {leader_gap} a lap" names nobody and is flagged; adding "to catch the leader" clears it.
  // The last row shows that {gap_ahead} and {gap_behind} may stand beside two names.
  const Row rows[] = {
      {"You need {leader_gap} a lap to catch the leader", none, false},
      {"You need {leader_gap} a lap", none, true},
      {"Jonas needs {leader_gap}", brandt_leads, true},
      {"Jonas needs {leader_gap}", jonas_leads, false},
      {"Lee needs {leader_pace}", jonas_leads, false},        // the first name counts too
      {"Li, {leader_gap} to the leader", jonas_leads, true},  // two letters are a surname here
      {"P{leader_place} is {leader_gap} up the road", none, false},
      {"{driver_ahead} is {podium_gap} off the podium", podium_ahead, false},
      {"{driver_ahead} is {podium_gap} off the podium", podium_elsewhere, true},
      {"{driver_behind} is {podium_gap} off the podium", podium_ahead, true},
      {"Dois lugares: {two_ahead_gain} por volta", none, false},
      {"{three_ahead_lap} needed", none, true},
      {"Jonas and Brandt, {gap_ahead} and {gap_behind}", brandt_leads, false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(claims_race_math_other_car(row.text, row.facts), row.want) << row.text;
}

TEST(claims_energy_short_of_finish, more_laps_left_than_the_energy_lasts) {
  EXPECT_TRUE(claims_energy_short_of_finish({{"energy_laps_ahead", "3"}, {"laps_left", "5"}},
                                            "energy_laps_ahead"));
  // Equal counts are enough: 5 laps of energy with 5 left reaches the finish.
  EXPECT_FALSE(claims_energy_short_of_finish({{"energy_laps_ahead", "5"}, {"laps_left", "5"}},
                                             "energy_laps_ahead"));
  // Reading just the leading 3 would give 3 < 5 and true, so false shows that a value with
  // trailing text is not taken as a number.
  EXPECT_FALSE(claims_energy_short_of_finish({{"energy_laps_ahead", "3 laps"}, {"laps_left", "5"}},
                                             "energy_laps_ahead"));
  EXPECT_FALSE(claims_energy_short_of_finish({{"energy_laps_ahead", "3"}}, "energy_laps_ahead"));
  EXPECT_FALSE(claims_energy_short_of_finish({}, "energy_laps_ahead"));
}

TEST(claims_rival_stop_check, a_stop_only_of_a_car_the_facts_back) {
  const PhraseBook& en = phrase_book_for(false);
  const Facts drivers{{"drivers", "Kai Brandt\nLee Jonas\nJo Li"}};
  // merge moves entries out of its source, so it is given a copy of the const drivers. A key
  // already in extra keeps extra's value.
  auto with = [&](Facts extra) {
    extra.merge(Facts(drivers));
    return extra;
  };
  struct Row {
    const char* text;
    Facts facts;
    bool want;
  };
  // A stop is backed by stop_next or by energy short of the finish: 3 laps against 5 clears
  // Brandt, while 5 against 5 or no laps_left does not. Each named car needs its own backing, so
  // "Brandt and Jonas" is flagged when stop_next covers Brandt alone. Li is listed but too short a
  // name to be held here.
  const Row rows[] = {
      {"Brandt has to pit", with({{"stop_next", "Kai Brandt"}}), false},
      {"Brandt has to pit",
       with({{"stop_next", "Lee Jonas"},
             {"driver_ahead", "Kai Brandt"},
             {"energy_laps_ahead", "3"},
             {"laps_left", "5"}}),
       false},
      {"Brandt has to pit",
       with({{"stop_next", "Lee Jonas"},
             {"driver_ahead", "Kai Brandt"},
             {"energy_laps_ahead", "5"},
             {"laps_left", "5"}}),
       true},
      {"Brandt has to pit", with({{"driver_ahead", "Kai Brandt"}, {"energy_laps_ahead", "5"}}),
       true},
      {"He has to pit", with({}), false},
      {"Brandt is fast", with({}), false},
      {"Li has to stop", with({}), false},
      {"{driver_behind} has to pit",
       with({{"driver_behind", "Lee Jonas"}, {"energy_laps_behind", "2"}, {"laps_left", "4"}}),
       false},
      {"{driver_behind} has to pit", with({{"driver_behind", "Lee Jonas"}}), true},
      {"Brandt and Jonas both must stop", with({{"stop_next", "Kai Brandt"}}), true},
  };
  for (const Row& row : rows)
    EXPECT_EQ(claims_rival_stop_check(row.text, row.facts, en), row.want) << row.text;
  EXPECT_FALSE(claims_rival_stop_check("Brandt tem que parar", with({{"stop_next", "Kai Brandt"}}),
                                       phrase_book_for(true)));
  // The same words without stop_next are flagged, which proves the Portuguese phrase is recognised
  // and that the fact is what cleared it above.
  EXPECT_TRUE(claims_rival_stop_check("Brandt tem que parar", with({}), phrase_book_for(true)));
}

}  // namespace
}  // namespace wendivalo::engine

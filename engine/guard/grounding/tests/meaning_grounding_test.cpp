#include "engine/guard/grounding/meaning_grounding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/grounding/meaning_tables.h"

namespace wendivalo::engine {
namespace {

struct MeaningRow {
  std::string_view text;
  Facts facts;
  std::string_view want;
  bool portuguese = false;
};

void expect_rows(std::span<const MeaningRow> rows) {
  for (const MeaningRow& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ground_numbers_by_meaning(row.text, row.facts, phrase_book_for(row.portuguese)),
              row.want);
  }
}

TEST(numeric_fact_keys, keeps_the_tie_order) {
  const auto keys = numeric_fact_keys();
  ASSERT_EQ(keys.size(), 379u);
  EXPECT_EQ(keys.front(), "last_lap");
  EXPECT_EQ(keys.back(), "incident_lost_s");
  EXPECT_EQ(std::set<std::string_view>(keys.begin(), keys.end()).size(), 379u);
  const auto index = [&](std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) - keys.begin();
  };
  // Where the generated runs of corner keys sit between the named keys.
  EXPECT_EQ(index("corner_1_loss"), index("rain_pct") + 1);
  EXPECT_EQ(index("track_c"), index("corner_8_delta") + 1);
  EXPECT_EQ(index("corner_9_loss"), index("kb_leave_s") + 1);
  EXPECT_EQ(index("dented_panels"), index("corner_12_delta") + 1);
  EXPECT_EQ(index("corner_1_brake_m"), index("three_ahead_lap") + 1);
  EXPECT_EQ(index("corner_2_brake_m"), index("corner_1_rival_m") + 1);
  EXPECT_EQ(index("run_front_psi"), index("corner_12_rival_m") + 1);
  EXPECT_EQ(index("corner_1_rb_brake_m"), index("rb_lap") + 1);
  EXPECT_EQ(index("incident_places"), index("corner_12_rb_s") + 1);
  EXPECT_EQ(lap_time_keys().size(), 16u);
  EXPECT_EQ(meaning_rows().size(), 19u);
  EXPECT_EQ(meaning_rows()[9].key, "front_brake_c");
  EXPECT_EQ(meaning_rows()[9].tolerance, 40.0);
  EXPECT_EQ(gap_fact_keys().size(), 10u);
  EXPECT_EQ(bare_number_units().size(), 31u);
}

TEST(ground_numbers_by_meaning, binds_numbers_that_a_fact_of_the_same_meaning_backs) {
  const MeaningRow rows[] = {
      {"Gap is 1.4 seconds", {{"gap_ahead", "1.4"}}, "Gap is {gap_ahead} seconds"},
      {"Gap is 1.4 seconds", {{"gap_ahead", "1.5"}}, "Gap is 1.4 seconds"},
      {"Gap is 1.4 seconds", {}, "Gap is 1.4 seconds"},
      // The lap form of a number of seconds; the seconds word goes with it.
      {"Last lap 95.3 seconds", {{"last_lap", "1:35.3"}}, "Last lap {last_lap}"},
      // No word says the 95 is a lap.
      {"That was 95", {{"last_lap", "1:35.0"}}, "That was 95"},
      {"That lap was 95", {{"last_lap", "1:35.0"}}, "That lap was {last_lap}"},
      {"Última volta 95.3 segundos", {{"last_lap", "1:35.3"}}, "Última volta {last_lap}", true},
      // The seconds word stays unless the value says it or a lap time stands for it.
      {"95.3 seconds", {{"last_lap", "95.3"}}, "95.3 seconds"},  // no word of a lap
      {"Last lap 95.3 seconds", {{"last_lap", "95.3"}}, "Last lap {last_lap} seconds"},
      {"5 seconds penalty", {{"penalty_s", "5"}}, "{penalty_s} seconds penalty"},
      {"5 seconds penalty", {{"penalty_s", "5 seconds"}}, "{penalty_s} penalty"},
      // A value alone binds nothing: no word says what the 7 or the 4 is.
      {"7 laps", {{"laps_done", "7"}, {"fuel_laps", "7"}}, "7 laps"},
      {"That's 4", {{"corner_12_rb_s", "4"}, {"incident_lost_s", "4"}}, "That's 4"},
      // The clause's words choose the meaning; the first key in order wins a
      // tie of exact values within it.
      {"Fuel for 7 laps", {{"laps_done", "7"}, {"fuel_laps", "7"}}, "Fuel for {fuel_laps} laps"},
      {"Gap 0.5", {{"gap_ahead", "0.5"}, {"gap_behind", "0.5"}}, "Gap {gap_ahead}"},
      // A unit word picks the fact said in that unit over an earlier key.
      {"Down 2 places", {{"gap_ahead", "2"}, {"places_lost", "2"}}, "Down {places_lost} places"},
      // A clause word picks the fact it is about.
      {"Oil is 3", {{"tyre_laps", "3"}, {"oil_c", "3"}}, "Oil is {oil_c}"},
      // Whole gaps against a gap kept with one decimal.
      {"2 seconds ahead", {{"gap_ahead", "2.0"}}, "{gap_ahead} seconds ahead"},
      {"Gap 2", {{"gap_behind", "2.0"}}, "Gap {gap_behind}"},
      {"Push 2", {{"gap_behind", "2.0"}}, "Push 2"},
      // A rate is never a gap.
      {"0.5 a lap", {{"gap_ahead", "0.5"}}, "0.5 a lap"},
      // A rate alone says nothing of closing.
      {"0.5 a lap", {{"gap_ahead", "0.5"}, {"close_rate_ahead", "0.5"}}, "0.5 a lap"},
      {"Closing 0.5 a lap",
       {{"gap_ahead", "0.5"}, {"close_rate_ahead", "0.5"}},
       "Closing {close_rate_ahead} a lap"},
      // In a gap clause only gap facts: neither the best-lap difference nor
      // the clear track ahead is the gap.
      {"Gap ahead 0.8", {{"best_delta_ahead", "0.8"}, {"space_ahead_s", "0.8"}}, "Gap ahead 0.8"},
      {"Gap ahead 0.8",
       {{"best_delta_ahead", "0.8"}, {"gap_ahead", "0.8"}},
       "Gap ahead {gap_ahead}"},
      {"Clear track ahead, 8 seconds of space",
       {{"gap_ahead", "8"}, {"space_ahead_s", "8"}},
       "Clear track ahead, {space_ahead_s} seconds of space"},
      // Glued numbers stay whatever the facts say; the line start is not glued.
      {"P2 and car2x", {{"stops_left", "2"}}, "P2 and car2x"},
      {"x_2 or {2", {{"stops_left", "2"}}, "x_2 or {2"},
      {"2 stops", {{"stops_left", "2"}}, "{stops_left} stops"},
      {"No digits here.", {{"stops_left", "2"}}, "No digits here."},
      {"Box on lap 12.", {{"box_by_lap", "12"}}, "Box on lap {box_by_lap}."},
  };
  expect_rows(rows);
}

TEST(ground_numbers_by_meaning, meaning_rows_are_won_by_distance) {
  const MeaningRow rows[] = {
      {"Fronts at 87°",
       {{"hottest_tyre_c", "88.5"}, {"front_tyre_c", "86.0"}},
       "Fronts at {front_tyre_c}°"},
      // The hottest tyre may be a rear: a line about the fronts takes the
      // fronts' own fact, nearer or not.
      {"Fronts at 87°",
       {{"hottest_tyre_c", "87.5"}, {"front_tyre_c", "86.0"}},
       "Fronts at {front_tyre_c}°"},
      {"Hottest tyre at 87°",
       {{"hottest_tyre_c", "87.5"}, {"front_tyre_c", "86.0"}},
       "Hottest tyre at {hottest_tyre_c}°"},
      {"Fronts at 87°", {{"hottest_tyre_c", "90"}}, "Fronts at 87°"},  // out of tolerance
      {"Brakes at 540 degrees",
       {{"front_brake_c", "560"}, {"rear_brake_c", "530"}},
       "Brakes at {rear_brake_c} degrees"},
      // The brake flag stands in for the unit.
      {"Brakes about 600 now", {{"front_brake_c", "630"}}, "Brakes about {front_brake_c} now"},
      {"26.4 psi", {{"front_psi", "26.3"}}, "{front_psi} psi"},
      {"Pressures 26.4", {{"front_psi", "26.3"}}, "Pressures {front_psi}"},
      // "c" fits "c" and "°C" but not the start of "cars".
      {"Track 31 c", {{"track_c", "30"}}, "Track {track_c} c"},
      {"Track 31 cars", {{"track_c", "30"}}, "Track 31 cars"},
  };
  expect_rows(rows);
  const InstalledSwitches off{{"w2.pressure_no_unit", false}};
  EXPECT_EQ(
      ground_numbers_by_meaning("Pressures 26.4", {{"front_psi", "26.3"}}, phrase_book_for(false)),
      "Pressures 26.4");
  EXPECT_EQ(ground_numbers_by_meaning("26.4 psi", {{"front_psi", "26.3"}}, phrase_book_for(false)),
            "{front_psi} psi");
}

TEST(ground_numbers_by_meaning, a_setting_name_binds_only_its_setting) {
  const Facts facts{{"tc", "4"}, {"penalties", "5"}, {"motor_map", "3"}};
  const PhraseBook& en = phrase_book_for(false);
  EXPECT_EQ(ground_numbers_by_meaning("TC 4", facts, en), "TC {tc}");
  EXPECT_EQ(ground_numbers_by_meaning("TC 5", facts, en), "TC 5");
  EXPECT_EQ(ground_numbers_by_meaning("Mapa 3", facts, en), "Mapa {motor_map}");
  EXPECT_EQ(ground_numbers_by_meaning("Map 3", Facts{}, en), "Map 3");
  // Without the switch the clause's words still decide: the penalties
  // reading 5 are no traction control.
  const InstalledSwitches off{{"s3.label_binds", false}};
  EXPECT_EQ(ground_numbers_by_meaning("TC 5", facts, en), "TC 5");
  EXPECT_EQ(ground_numbers_by_meaning("TC 4", facts, en), "TC {tc}");
}

TEST(ground_numbers_by_meaning, sector_and_turn_labels_bind_only_sector_facts) {
  const PhraseBook& en = phrase_book_for(false);
  const Facts sector{{"wear_pct", "2"}, {"sector_no", "2"}};
  const Facts no_sector{{"wear_pct", "2"}, {"since_stop", "5"}};
  EXPECT_EQ(ground_numbers_by_meaning("Sector 2 is slow", sector, en),
            "Sector {sector_no} is slow");
  EXPECT_EQ(ground_numbers_by_meaning("Sector 2 is slow", no_sector, en), "Sector 2 is slow");
  EXPECT_EQ(ground_numbers_by_meaning("Careful in turn 5", no_sector, en), "Careful in turn 5");
  // Without the switch they are no labels, and still no wear or laps since
  // the stop: no word of those is said.
  const InstalledSwitches off{{"s3.ground_by_meaning", false}};
  EXPECT_EQ(ground_numbers_by_meaning("Sector 2 is slow", no_sector, en), "Sector 2 is slow");
  EXPECT_EQ(ground_numbers_by_meaning("Careful in turn 5", no_sector, en), "Careful in turn 5");
  // Without the switch a whole number is no gap of one decimal.
  EXPECT_EQ(ground_numbers_by_meaning("2 seconds ahead", {{"gap_ahead", "2.0"}}, en),
            "2 seconds ahead");
}

TEST(ground_numbers_by_meaning, meaning_over_value) {
  const Facts race{{"class_place", "5"}, {"podium_place", "3"}, {"stops_left", "3"}};
  const Facts rival_best{
      {"best_lap", "1:36.0"}, {"best_lap_ahead", "1:35.3"}, {"driver_ahead", "Marco Silva"}};
  const Facts same_best{
      {"best_lap", "1:35.3"}, {"best_lap_ahead", "1:35.3"}, {"driver_ahead", "Marco Silva"}};
  const MeaningRow rows[] = {
      // A place is no count of anything else.
      {"You're up to P3", race, "You're up to P3"},
      // A lap time said as the driver's binds only his own.
      {"Your best is 1:35.3", rival_best, "Your best is 1:35.3"},
      {"Your best was 95.3 seconds", rival_best, "Your best was 95.3 seconds"},
      {"Seu melhor é 1:35.3", rival_best, "Seu melhor é 1:35.3", true},
      {"Your best is 1:36.0", rival_best, "Your best is {best_lap}"},
      // One said of a rival binds only that rival's.
      {"Silva's best is 1:35.3", same_best, "Silva's best is {best_lap_ahead}"},
      {"Silva did a 1:36.0", rival_best, "Silva did a 1:36.0"},
      // The leader's "lap" fact is the time that catches him, not one of his.
      {"The leader did 1:35.3",
       {{"best_lap", "1:35.3"}, {"leader_lap", "1:35.3"}},
       "The leader did 1:35.3"},
      {"You need a 1:35.3 to catch the leader",
       {{"best_lap", "1:35.3"}, {"leader_lap", "1:35.3"}},
       "You need a {leader_lap} to catch the leader"},
      {"The leader did 1:35.3",
       {{"best_lap", "1:35.3"}, {"leader_last_lap", "1:35.3"}},
       "The leader did {leader_last_lap}"},
      {"Your best 1:36.0, Silva 1:35.3", rival_best,
       "Your best {best_lap}, Silva {best_lap_ahead}"},
      {"Best lap 1:35.3", same_best, "Best lap {best_lap}"},  // nobody named: the table decides
      {"Last lap 1:35.3, Silva 1.2 ahead",
       {{"last_lap", "1:35.3"}, {"gap_ahead", "1.2"}, {"driver_ahead", "Marco Silva"}},
       "Last lap {last_lap}, Silva {gap_ahead} ahead"},
      // His best is no last lap.
      {"Good pace, your last 1:36.0. Silva 1:35.3 best", rival_best,
       "Good pace, your last 1:36.0. Silva {best_lap_ahead} best"},
      {"Your pace is good, best 1:35.3", rival_best, "Your pace is good, best 1:35.3"},
      {"Rossi did 1:35.3",
       {{"best_lap", "1:35.3"}, {"rivals", "Marco Silva\nLuca Rossi"}},
       "Rossi did 1:35.3"},  // a rival with no lap fact of his own
      {"Rossi's best is 1:35.3",
       {{"best_lap_behind", "1:35.3"}, {"driver_behind", "Luca Rossi"}, {"rivals", "Luca Rossi"}},
       "Rossi's best is {best_lap_behind}"},
      // Laps left bind laps left, laps done bind laps done.
      {"Faltam 11 voltas", {{"laps_left", "9"}, {"laps_done", "11"}}, "Faltam 11 voltas", true},
      {"Faltam 9 voltas",
       {{"laps_left", "9"}, {"laps_done", "11"}},
       "Faltam {laps_left} voltas",
       true},
      {"11 laps to go", {{"laps_left", "11"}, {"laps_done", "11"}}, "{laps_left} laps to go"},
      {"11 laps remaining", {{"laps_done", "11"}}, "11 laps remaining"},
      {"11 to go", {{"laps_done", "11"}}, "11 to go"},
      {"9 laps done", {{"laps_left", "9"}}, "9 laps done"},
      {"11 laps done and 9 to go",
       {{"laps_left", "9"}, {"laps_done", "11"}},
       "{laps_done} laps done and {laps_left} to go"},
      {"11 laps left", {{"laps_left", "9"}, {"fuel_laps", "11"}}, "11 laps left"},
      {"Fuel for 11 laps left",
       {{"laps_left", "9"}, {"fuel_laps", "11"}},
       "Fuel for {fuel_laps} laps left"},
      {"About 11 laps left", {{"laps_left", "9"}, {"fuel_laps", "10.5"}}, "About 11 laps left"},
  };
  expect_rows(rows);
}

TEST(text_starts_with_unit_word, short_words_end_at_a_non_letter) {
  struct Case {
    std::string_view text;
    std::string_view word;
    bool want;
  };
  const Case cases[] = {
      {"c", "c", true},     {"c, hot", "c", true},    {"cars", "c", false},   {"cé", "c", false},
      {"c2", "c", true},    {"mph now", "mph", true}, {"lapse", "lap", true}, {"%", "%", true},
      {"° hot", "°", true}, {"m ahead", "m ", true},  {"kmh", "km", false},   {"km/h", "km", true},
      {"min", "min", true}, {"Lap", "lap", false},    {"", "c", false},       {"psi", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + std::string(c.word));
    EXPECT_EQ(text_starts_with_unit_word(c.text, c.word), c.want);
  }
}

TEST(text_ends_with_turn_word, needs_the_whole_word) {
  EXPECT_TRUE(text_ends_with_turn_word("Careful in Turn "));
  EXPECT_TRUE(text_ends_with_turn_word("curva"));
  EXPECT_TRUE(text_ends_with_turn_word("the CORNER\u00A0"));
  EXPECT_FALSE(text_ends_with_turn_word("return "));
  EXPECT_FALSE(text_ends_with_turn_word("2turn"));
  EXPECT_FALSE(text_ends_with_turn_word("turn 5 "));
}

TEST(seconds_as_lap_time, writes_minutes_and_seconds_with_the_same_decimals) {
  EXPECT_EQ(seconds_as_lap_time("95.30"), "1:35.30");
  EXPECT_EQ(seconds_as_lap_time("65.4"), "1:05.4");
  EXPECT_EQ(seconds_as_lap_time("60.0"), "1:00.0");
  EXPECT_EQ(seconds_as_lap_time("599.9"), "9:59.9");
  EXPECT_EQ(seconds_as_lap_time("95"), std::nullopt);
  EXPECT_EQ(seconds_as_lap_time("59.9"), std::nullopt);
  EXPECT_EQ(seconds_as_lap_time("600.0"), std::nullopt);
  EXPECT_EQ(seconds_as_lap_time("1:35.3"), std::nullopt);
  EXPECT_EQ(seconds_as_lap_time("9.5.3"), std::nullopt);
}

TEST(fact_value_equals_number, a_label_binds_only_sector_numbers) {
  const Facts facts{{"sector_no", "2"}, {"wear_pct", "2"}, {"penalty_s", "5 seconds"}};
  EXPECT_TRUE(fact_value_equals_number({facts, "2", "2 seconds", false}, "wear_pct"));
  EXPECT_FALSE(fact_value_equals_number({facts, "2", "2 seconds", true}, "wear_pct"));
  EXPECT_TRUE(fact_value_equals_number({facts, "2", "2 seconds", true}, "sector_no"));
  EXPECT_TRUE(fact_value_equals_number({facts, "5", "5 seconds", false}, "penalty_s"));
  EXPECT_FALSE(fact_value_equals_number({facts, "2", "2 seconds", false}, "gap_ahead"));
}

}  // namespace
}  // namespace wendivalo::engine

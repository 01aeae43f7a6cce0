/*
 * Checks the notes on rules, weather and brake wear, each a news flag with a template whose
 * placeholders stay unfilled. Number facts arrive as strings and are compared with fixed limits,
 * so the rows sit on and just beside each limit. In the weather notes the heavy rain call comes
 * first, then the tyre choice, then the rain falling now or the chance of rain. A closed pit lane
 * removes or rewords the calls to box, and being in the pit lane already takes away their news
 * flag.
 */
#include "engine/skills/rules_weather_notes.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/skills/tests/skill_note_print.h"

namespace wendivalo::engine {

namespace {

using Notes = std::vector<SkillNote>;

const std::string kOneMoreWarning =
    "track limits: one more warning is a penalty; give the kerbs a margin";
const std::string kWarningsLeft = "track limits: {tl_left} warnings left before a penalty";
const std::string kHeavyRain =
    "heavy rain on a damp line: box for wets this lap unless the grip is still OK (ask), and "
    "careful "
    "on the way in, no grip on the painted lines and kerbs";
const std::string kBoxForWets =
    "the racing line is {wet_pct} percent wet and you're on slicks: box for wets unless the grip "
    "is "
    "still OK (ask)";
const std::string kWetsOncePitsOpen =
    "the racing line is {wet_pct} percent wet and you're on slicks: wets at the stop once the pits "
    "open";
const std::string kLineDrying =
    "line drying ({wet_pct} percent wet) and you're on wets: slicks soon if the lap times drop, "
    "ask "
    "how the grip feels";
const std::string kLineDry = "line dry and you're on wets: box for slicks unless rain is coming";
const std::string kRainNow =
    "rain falling now ({rain_pct} percent): grip drops first on the painted lines and kerbs, brake "
    "earlier; wets only if it gets heavier";

TEST(rules_notes, nothing_without_the_counters) {
  // A tyre age without the tyre itself gives no note, and neither does a warning count that cannot
  // be read as a number.
  EXPECT_EQ(rules_notes(Facts{{"tl_left", "many"}, {"f1_ahead_tyre_age", "4"}}), Notes{});
}

TEST(rules_notes, warnings_make_one_note) {
  EXPECT_EQ(rules_notes(Facts{{"f1_warnings", "2"}, {"f1_cut_warnings", "1"}}),
            (Notes{{false,
                    "rules: {f1_warnings} warnings, {f1_cut_warnings} for cutting corners: more "
                    "become a penalty"}}));
  // The total leads the sentence when it is known, and the cut warnings then become a part of it.
  // Cut warnings alone get their own sentence with advice on the kerbs.
  EXPECT_EQ(rules_notes(Facts{{"f1_warnings", "2"}}),
            (Notes{{false, "rules: {f1_warnings} warnings: more become a penalty"}}));
  EXPECT_EQ(
      rules_notes(Facts{{"f1_cut_warnings", "1"}}),
      (Notes{{false,
              "rules: {f1_cut_warnings} warnings for cutting corners: give the kerbs a margin, "
              "more become a penalty"}}));
}

TEST(rules_notes, track_limits_by_warnings_left) {
  struct Row {
    std::string left;
    SkillNote want;
  };
  // Two limits act separately: the note becomes news at 2 or fewer, and its wording changes at 1
  // or fewer. So 1.5 is news but still counts the warnings left, and 0 uses the same words as 1.
  const std::vector<Row> rows{
      {"3", {false, kWarningsLeft}},  {"2.5", {false, kWarningsLeft}},
      {"2", {true, kWarningsLeft}},   {"1.5", {true, kWarningsLeft}},
      {"1", {true, kOneMoreWarning}}, {"0", {true, kOneMoreWarning}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.left);
    EXPECT_EQ(rules_notes(Facts{{"tl_left", row.left}}), (Notes{row.want}));
  }
}

TEST(rules_notes, every_counter_in_order) {
  // One fact is enough to bring each note: the pit window appears from the ideal lap alone,
  // although its text also names the latest lap and the rejoin place. Track limits come last even
  // though tl_left is written first.
  const Facts facts{{"tl_left", "4"},           {"f1_behind_tyre", "medium"},
                    {"f1_ahead_tyre", "soft"},  {"f1_pit_ideal_lap", "18"},
                    {"f1_time_penalty_s", "5"}, {"f1_warnings", "1"}};
  EXPECT_EQ(
      rules_notes(facts),
      (Notes{
          {false, "rules: {f1_warnings} warnings: more become a penalty"},
          {true,
           "carrying a {f1_time_penalty_s}-second time penalty: it is served at a pit stop or "
           "added to the race time"},
          {false,
           "the game's pit window: ideal lap {f1_pit_ideal_lap}, the latest {f1_pit_latest_lap}, "
           "rejoining P{f1_pit_rejoin}"},
          {false, "the car ahead is on {f1_ahead_tyre} tyres, {f1_ahead_tyre_age} laps old"},
          {false, "the car behind is on {f1_behind_tyre} tyres, {f1_behind_tyre_age} laps old"},
          {false, kWarningsLeft}}));
}

TEST(weather_notes, heavy_rain_unless_the_pits_are_closed) {
  struct Row {
    Facts facts;
    Notes want;
  };
  // Needs both rain of at least 50 and a line at least 30 percent wet; 49.9 or 29.9 on either side
  // drops the call. With the pits closed it goes away entirely, while the rain note stays.
  const std::vector<Row> rows{
      {{{"rain_pct", "50"}, {"wet_pct", "30"}}, {{true, kHeavyRain}, {false, kRainNow}}},
      {{{"rain_pct", "50"}, {"wet_pct", "30"}, {"caution_pits", "open"}},
       {{true, kHeavyRain}, {false, kRainNow}}},
      {{{"rain_pct", "50"}, {"wet_pct", "30"}, {"caution_pits", "closed"}}, {{false, kRainNow}}},
      {{{"rain_pct", "49.9"}, {"wet_pct", "30"}}, {{false, kRainNow}}},
      {{{"rain_pct", "50"}, {"wet_pct", "29.9"}}, {{false, kRainNow}}},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(weather_notes(rows[i].facts), rows[i].want);
  }
}

TEST(weather_notes, tyre_choice_by_tyres_and_line) {
  struct Row {
    Facts facts;
    Notes want;
  };
  // On wets, a reading below 15 calls for slicks, and at 15 there is no call; with no reading at
  // all the line counts as dry. On slicks, the call for wets starts at 50. Only the exact word
  // "closed" puts the stop off until the pits open, so "Closed" still says to box now.
  const std::vector<Row> rows{
      {{{"on_wets", "yes"}}, {{true, kLineDry}}},
      {{{"on_wets", "yes"}, {"in_pit_lane", "yes"}}, {{false, kLineDry}}},
      {{{"on_wets", "yes"}, {"wet_pct", "14.9"}}, {{true, kLineDrying}}},
      {{{"on_wets", "yes"}, {"wet_pct", "14.9"}, {"in_pit_lane", "yes"}}, {{false, kLineDrying}}},
      {{{"on_wets", "yes"}, {"wet_pct", "15"}}, {}},
      // Present but unreadable: a dry line, yet its placeholder is still there to fill.
      {{{"on_wets", "yes"}, {"wet_pct", "n/a"}}, {{true, kLineDrying}}},
      {{{"wet_pct", "50"}}, {{true, kBoxForWets}}},
      {{{"wet_pct", "50"}, {"in_pit_lane", "yes"}}, {{false, kBoxForWets}}},
      {{{"wet_pct", "50"}, {"caution_pits", "closed"}}, {{false, kWetsOncePitsOpen}}},
      {{{"wet_pct", "50"}, {"caution_pits", "Closed"}}, {{true, kBoxForWets}}},
      {{{"wet_pct", "49.9"}}, {}},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(weather_notes(rows[i].facts), rows[i].want);
  }
}

TEST(weather_notes, the_tyre_calls_keep_the_words_they_are_found_by) {
  for (const std::string& wets : {kHeavyRain, kBoxForWets}) {
    EXPECT_NE(wets.find("box for wets"), std::string::npos) << wets;
  }
  // The words "on wets" are what set these apart, since the box-for-wets text also mentions
  // slicks. The search runs on the constants, which the tests above compare with the real notes in
  // full.
  for (const std::string& slicks : {kLineDrying, kLineDry}) {
    EXPECT_NE(slicks.find("slicks"), std::string::npos) << slicks;
    EXPECT_NE(slicks.find("on wets"), std::string::npos) << slicks;
  }
}

TEST(weather_notes, wet_line_on_slicks_in_heavy_rain) {
  // Both calls for wets appear together, because 60 and 55 meet the limits of each. The 90 percent
  // chance gives no note, as it is already raining.
  const Facts facts{{"rain_pct", "60"}, {"wet_pct", "55"}, {"rain_chance_pct", "90"}};
  EXPECT_EQ(weather_notes(facts),
            (Notes{{true, kHeavyRain}, {true, kBoxForWets}, {false, kRainNow}}));
}

TEST(weather_notes, rain_now_is_news_on_a_dry_line) {
  struct Row {
    std::optional<std::string> wet;
    bool news;
  };
  // The rain note loses its news flag once the line is 20 percent wet. An absent or unreadable
  // reading counts as dry and keeps it.
  const Row rows[] = {{std::nullopt, true}, {"damp", true}, {"19.9", true}, {"20", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.wet.value_or("(absent)"));
    Facts facts{{"rain_pct", "10"}};
    if (row.wet) facts.emplace("wet_pct", *row.wet);
    EXPECT_EQ(weather_notes(facts), (Notes{{row.news, kRainNow}}));
  }
  EXPECT_EQ(weather_notes(Facts{{"rain_pct", "9.9"}}), Notes{});
}

TEST(weather_notes, rain_chance_only_while_it_is_not_raining) {
  const std::string chance = "rain chance {rain_chance_pct} percent in about {rain_in_min} minutes";
  struct Row {
    Facts facts;
    Notes want;
  };
  // Rain below 10 does not count as raining, so a chance of at least 40 is still told, but only
  // while the line is under 20 percent wet. At a rain value of 10 the rain note replaces it.
  // sky_later is added as a placeholder, not as the word "storm".
  const std::vector<Row> rows{
      {{{"rain_pct", "5"}, {"wet_pct", "19"}, {"rain_chance_pct", "40"}}, {{true, chance}}},
      {{{"rain_pct", "5"}, {"wet_pct", "20"}, {"rain_chance_pct", "40"}}, {}},
      {{{"rain_pct", "10"}, {"rain_chance_pct", "40"}}, {{true, kRainNow}}},
      {{{"rain_chance_pct", "39.9"}}, {}},
      {{{"rain_chance_pct", "70"}}, {{true, chance}}},
      {{{"rain_chance_pct", "70"}, {"sky_later", "storm"}}, {{true, chance + " ({sky_later})"}}},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(weather_notes(rows[i].facts), rows[i].want);
  }
}

TEST(brake_wear_note, below_thirty_percent) {
  // The limit is strict: 29.9 gives a note and 30 does not. An unreadable value gives none, so it
  // is not mistaken for zero.
  EXPECT_EQ(brake_wear_note(Facts{{"brakes_pct", "29.9"}}),
            (SkillNote{true, "brakes worn, {brakes_pct} percent left: brake earlier and gentler"}));
  EXPECT_EQ(brake_wear_note(Facts{{"brakes_pct", "30"}}), std::nullopt);
  EXPECT_EQ(brake_wear_note(Facts{{"brakes_pct", "low"}}), std::nullopt);
  EXPECT_EQ(brake_wear_note(Facts{}), std::nullopt);
}

}  // namespace
}  // namespace wendivalo::engine

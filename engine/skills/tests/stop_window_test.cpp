/*
 * Tests the three notes about pit stops: the window to stop in, the stops still needed to the
 * flag, and what a stop costs. Each function returns an optional note, and an empty optional means
 * there is nothing to say, so the rows compare presence, text and news flag together. The window
 * rows go through window_note, which works out the current lap and the rejoin phrase from the
 * row's own facts, so they also depend on strategy_current_lap and strategy_rejoin_phrase.
 */
#include "engine/skills/stop_window.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/skills/strategy_reading.h"
#include "engine/skills/tests/skill_note_print.h"

namespace wendivalo::engine {

namespace {

using Note = std::optional<SkillNote>;

// The rejoin phrases as strategy_rejoin_phrase gives them, without a neighbour and with a car
// behind. They are kept apart from the window texts because the same phrase follows several
// different openings.
const std::string kAlone = "out in P{rejoin_class_place}";
const std::string kBehind =
    "out in P{rejoin_class_place}, {rejoin_gap_behind} clear of {rejoin_behind}";
const std::string kLastTank = "box this lap, the tank's last";
const std::string kWindowOpen = "pit window open: box by lap {box_by_lap} at the latest";
// Ends in a space because the rejoin phrase is appended directly.
const std::string kWindowOpenRejoin =
    "pit window open, box by lap {box_by_lap}; a stop now puts you ";
const std::string kOneStop =
    "a stop needed: window opens lap {window_lap}, box by lap {box_by_lap}";
const std::string kStops =
    "{stops_left} stops still needed: the next one's window opens lap {window_lap}, box by lap "
    "{box_by_lap}";

// As the strategy skill calls it: the current lap and the rejoin phrase read
// from the same facts.
Note window_note(const Facts& facts) {
  return stop_window_note(facts, strategy_current_lap(facts), strategy_rejoin_phrase(facts));
}

// The lap compared is the one being driven, one more than laps_done: "9" means lap 10. With a
// box-by lap of 11 that is already the last-tank call; with 15 and a window at 10 the window is
// open. The opening is news on lap 10 and quiet on lap 11.
TEST(stop_window_note, by_lap_window_and_rejoin) {
  struct Row {
    const char* name;
    Facts facts;
    Note want;
  };
  // The in_pit_lane fact makes a note quiet by being present, even with an empty value. A rejoin
  // phrase needs pit_loss_s; it extends the last-tank and window-open notes, is left out while the
  // window is still ahead, and stands alone when the window or the box-by lap can't be read. An
  // unreadable stops_left falls back to the one-stop wording. With caution_pits set there is no
  // window note, although the same laps under green would give one.
  const std::vector<Row> rows{
      {"last tank",
       {{"laps_done", "9"}, {"window_lap", "5"}, {"box_by_lap", "11"}},
       SkillNote{true, kLastTank}},
      {"last tank, in the lane",
       {{"laps_done", "9"}, {"window_lap", "5"}, {"box_by_lap", "11"}, {"in_pit_lane", "yes"}},
       SkillNote{false, kLastTank}},
      {"overdue, rejoin known",
       {{"laps_done", "20"}, {"window_lap", "5"}, {"box_by_lap", "11"}, {"pit_loss_s", "24"}},
       SkillNote{true, kLastTank + ": you're " + kAlone}},
      {"window opens this lap",
       {{"laps_done", "9"}, {"window_lap", "10"}, {"box_by_lap", "15"}},
       SkillNote{true, kWindowOpen}},
      {"window opened a lap ago",
       {{"laps_done", "10"}, {"window_lap", "10"}, {"box_by_lap", "15"}},
       SkillNote{false, kWindowOpen}},
      {"window opens this lap, in the lane",
       {{"laps_done", "9"}, {"window_lap", "10"}, {"box_by_lap", "15"}, {"in_pit_lane", ""}},
       SkillNote{false, kWindowOpen}},
      {"window open, rejoin known",
       {{"laps_done", "9"},
        {"window_lap", "10"},
        {"box_by_lap", "15"},
        {"pit_loss_s", "24"},
        {"rejoin_behind", "Holt"}},
       SkillNote{true, kWindowOpenRejoin + kBehind}},
      {"window ahead, one stop",
       {{"laps_done", "3"},
        {"window_lap", "10"},
        {"box_by_lap", "15"},
        {"stops_left", "1"},
        {"pit_loss_s", "24"}},
       SkillNote{false, kOneStop}},
      {"window ahead, two stops",
       {{"laps_done", "3"}, {"window_lap", "10"}, {"box_by_lap", "15"}, {"stops_left", "2"}},
       SkillNote{false, kStops}},
      {"window ahead, stops unreadable",
       {{"laps_done", "3"}, {"window_lap", "10"}, {"box_by_lap", "15"}, {"stops_left", "two"}},
       SkillNote{false, kOneStop}},
      // No current lap: neither the last-tank nor the window-open text.
      {"no lap, the box-by lap is close",
       {{"window_lap", "10"}, {"box_by_lap", "11"}, {"stops_left", "2"}, {"pit_loss_s", "24"}},
       SkillNote{false, kStops}},
      {"lap unreadable",
       {{"laps_done", "nine"}, {"window_lap", "1"}, {"box_by_lap", "2"}},
       SkillNote{false, kOneStop}},
      {"no box-by lap, rejoin known",
       {{"laps_done", "9"}, {"window_lap", "10"}, {"pit_loss_s", "24"}, {"rejoin_behind", "Holt"}},
       SkillNote{false, "a stop now puts you " + kBehind}},
      {"window unreadable, rejoin known",
       {{"window_lap", "soon"}, {"box_by_lap", "15"}, {"pit_loss_s", "24"}},
       SkillNote{false, "a stop now puts you " + kAlone}},
      {"no window, no stop loss", {{"laps_done", "9"}, {"box_by_lap", "15"}}, std::nullopt},
      {"under a yellow",
       {{"laps_done", "9"},
        {"window_lap", "10"},
        {"box_by_lap", "15"},
        {"pit_loss_s", "24"},
        {"caution_pits", "open"}},
       std::nullopt},
      {"nothing known", {}, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(window_note(row.facts), row.want);
  }
}

// One or more stops left always gives a note here, under a yellow too, and it is news only when
// since_stop is zero, whether written "0" or "0.0". With none left, the reassurance is given only
// right after a stop and only when the reach is known to cover the laps left.
TEST(stops_to_flag_note, stops_left_or_reach_after_a_fresh_stop) {
  const std::string kOneMore = "one more stop needed to the flag, by lap {box_by_lap}";
  const std::string kMore =
      "{stops_left} stops still needed to the flag; the next one by lap {box_by_lap}";
  const std::string kNoMore = "no more stops: the fuel and energy reach the flag";
  struct Row {
    const char* name;
    Facts facts;
    Note want;
  };
  // The shorter of fuel and energy decides. With fuel for 12 laps and energy for 9.5, 9 laps left
  // are covered and 10 are not; an exact match of 10 and 10 is enough. An unreadable fuel figure
  // is passed over, so energy for 8 laps against 9 decides alone. If neither reach, the laps left
  // or since_stop is known, there is no note.
  const std::vector<Row> rows{
      {"one, fresh stop", {{"stops_left", "1"}, {"since_stop", "0"}}, SkillNote{true, kOneMore}},
      {"one, later", {{"stops_left", "1"}, {"since_stop", "4"}}, SkillNote{false, kOneMore}},
      {"two, fresh stop", {{"stops_left", "2"}, {"since_stop", "0.0"}}, SkillNote{true, kMore}},
      {"two, under a yellow",
       {{"stops_left", "2"}, {"caution_pits", "closed"}},
       SkillNote{false, kMore}},
      {"reach to the flag",
       {{"stops_left", "0"},
        {"since_stop", "0"},
        {"fuel_laps", "12"},
        {"energy_laps", "9.5"},
        {"laps_left", "9"}},
       SkillNote{true, kNoMore}},
      {"reach short of the flag",
       {{"stops_left", "0"},
        {"since_stop", "0"},
        {"fuel_laps", "12"},
        {"energy_laps", "9.5"},
        {"laps_left", "10"}},
       std::nullopt},
      {"fuel alone, just enough",
       {{"since_stop", "0"}, {"fuel_laps", "10"}, {"laps_left", "10"}},
       SkillNote{true, kNoMore}},
      {"energy alone short",
       {{"since_stop", "0"}, {"fuel_laps", "lots"}, {"energy_laps", "8"}, {"laps_left", "9"}},
       std::nullopt},
      {"no reach", {{"stops_left", "0"}, {"since_stop", "0"}, {"laps_left", "9"}}, std::nullopt},
      {"laps left unknown", {{"since_stop", "0"}, {"fuel_laps", "30"}}, std::nullopt},
      {"none left, not fresh",
       {{"stops_left", "0"}, {"since_stop", "3"}, {"fuel_laps", "30"}, {"laps_left", "9"}},
       std::nullopt},
      {"none left, since unknown",
       {{"stops_left", "0"}, {"fuel_laps", "30"}, {"laps_left", "9"}},
       std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(stops_to_flag_note(row.facts), row.want);
  }
}

// The cost is a quiet note that needs pit_loss_s and is dropped as soon as caution_pits is
// present, since the figure is for a stop under green.
TEST(stop_cost_note, known_loss_under_green_only) {
  // The parentheses around the expected note are needed: the preprocessor does not treat braces as
  // grouping, so the comma inside them would split the macro's arguments.
  EXPECT_EQ(stop_cost_note(Facts{{"pit_loss_s", "24.5"}}),
            (SkillNote{false, "a stop costs about {pit_loss_s} s here"}));
  EXPECT_EQ(stop_cost_note(Facts{{"pit_loss_s", "24.5"}, {"caution_pits", "open"}}), std::nullopt);
  EXPECT_EQ(stop_cost_note(Facts{{"window_lap", "10"}}), std::nullopt);
}

}  // namespace
}  // namespace wendivalo::engine

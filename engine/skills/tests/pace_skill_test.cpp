/*
 * Pins lap_time_seconds, which turns a lap time's text into seconds, and skill_pace, which writes
 * the pace notes from the facts. Those come in a fixed order: traffic, the lap just driven, best
 * laps against the neighbours, who is quicker right now, and the worst sector. The flag lap_event
 * says whether the call belongs to a lap event; it makes some notes news and opens the sector
 * note. Session kind and two switches change the news flags and texts further, and the switches
 * have tests of their own after the table.
 */
#include "engine/skills/pace_skill.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/skills/tests/skill_note_print.h"

namespace wendivalo::engine {
namespace {

using Notes = std::vector<SkillNote>;

// Kept without a prefix, because the switched-off form is this same text behind "if asked: ".
const std::string kTraffic =
    "the last lap lost about {traffic_loss_s} s to traffic ({traffic_cars} other-class cars met), "
    "over the laps before it: traffic, not pace";
// Also the text for equal best laps: a difference of 0.000 to the car ahead still reads "slower".
const std::string kAheadSlower =
    "your best {best_lap} is {best_delta_ahead} s slower than {driver_ahead}'s best "
    "{best_lap_ahead}";
const std::string kBehindQuicker =
    "your best {best_lap} is {best_delta_behind} s quicker than {driver_behind}'s best "
    "{best_lap_behind}";

// The part before the colon counts sixty seconds each: 1:42.315 is 60 + 42.315 = 102.315 and 2:05
// is 125. Both parts must be numbers to the last character, so an empty part or a blank at either
// end gives no time at all.
TEST(lap_time_seconds, reads_minutes_colon_seconds_whole) {
  struct Row {
    // Optional, so that a fact that wasn't found can be passed straight in; it gives no time.
    std::optional<std::string_view> text;
    std::optional<double> want;
  };
  const Row rows[] = {
      {"1:42.315", 102.315},
      {"0:59.9", 59.9},
      {"2:05", 125.0},
      {std::nullopt, std::nullopt},
      // Seconds alone.
      {"102.315", std::nullopt},
      // Split at the first colon: "42:31" is no number.
      {"1:42:31", std::nullopt},
      {":42.3", std::nullopt},
      {"1:", std::nullopt},
      {"1:42.3 ", std::nullopt},
      {" 1:42.3", std::nullopt},
      {"one:42.3", std::nullopt},
      {"", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text.value_or("(none)"));
    const std::optional<double> got = lap_time_seconds(row.text);
    // ASSERT leaves the test on a mismatch, so below this line both sides hold a value or neither
    // does, and reading *row.want is allowed.
    ASSERT_EQ(got.has_value(), row.want.has_value());
    if (got) {
      // Minutes and seconds are added in floating point, so the sum may differ from the literal in
      // its last bits; this comparison allows for that.
      EXPECT_DOUBLE_EQ(*got, *row.want);
    }
  }
}

// For the lap note a gain on the best comes first, then a first time, then the gap to the best.
// Only qualifying adds place and pole, and there on_pole wins over a pole gap. An out lap gets no
// gap to the best: in qualifying the standing replaces it, in a race nothing does. Without a lap
// kind the last lap against the best takes the note's place, as news even with no lap event.
TEST(skill_pace, writes_the_notes_in_order_from_the_facts) {
  struct Row {
    const char* name;
    Facts facts;
    // Decides the news flag of the traffic and new-best notes. It is also required for the sector
    // note, which still comes out as no news.
    bool lap_event;
    Notes want;
  };
  // A best-lap comparison needs the difference, the driver's name and both times in the minutes
  // form, so "100.000" for the player silences both sides and "n/a" only that neighbour's. For the
  // car ahead, a closing rate beats the trend word, and with no driver named neither gives a note.
  // A sector loss needs the lap event and a gap to the best, from either last_off_best or
  // last_vs_best. The final row fills every step at once, so any change of order shows there.
  const Row rows[] = {
      {"no facts", {}, true, {}},
      // The lap note.
      {"qualifying new best on pole",
       {{"session_kind", "qualifying"},
        {"lap_kind", "push"},
        {"best_gain", "0.2"},
        {"on_pole", "yes"},
        {"pole_gap", "0.1"}},
       true,
       {{true, "new best {best_lap}, {best_gain} s quicker: P{class_place}, provisional pole"}}},
      {"race new best, no lap event",
       {{"session_kind", "race"}, {"lap_kind", "push"}, {"best_gain", "0.2"}, {"on_pole", "yes"}},
       false,
       {{false, "new best {best_lap}, {best_gain} s quicker"}}},
      {"race new best on the lap",
       {{"session_kind", "race"}, {"lap_kind", "push"}, {"best_gain", "0.2"}},
       true,
       {{true, "new best {best_lap}, {best_gain} s quicker"}}},
      {"qualifying first time, off pole",
       {{"session_kind", "qualifying"},
        {"lap_kind", "push"},
        {"first_time", "yes"},
        {"last_off_best", "0.4"},
        {"pole_gap", "0.8"}},
       true,
       {{true, "first time on the board, {best_lap}: P{class_place}, {pole_gap} s off pole"}}},
      {"qualifying off the best, joined by a comma",
       {{"session_kind", "qualifying"},
        {"lap_kind", "push"},
        {"last_off_best", "0.4"},
        {"on_pole", "yes"}},
       false,
       {{false, "{last_lap}, {last_off_best} s off your best, P{class_place}, provisional pole"}}},
      {"out lap in qualifying: the standing instead of the gap to the best",
       {{"session_kind", "qualifying"},
        {"lap_kind", "out"},
        {"last_off_best", "3.1"},
        {"best_lap", "1:40.000"},
        {"pole_gap", "0.8"}},
       true,
       {{false, "your best {best_lap}: P{class_place}, {pole_gap} s off pole"}}},
      {"out lap in a race",
       {{"session_kind", "race"},
        {"lap_kind", "out"},
        {"last_off_best", "3.1"},
        {"best_lap", "1:40.000"}},
       true,
       {}},
      {"session word compared exactly",
       {{"session_kind", "Qualifying"},
        {"lap_kind", "push"},
        {"best_gain", "0.2"},
        {"on_pole", "yes"}},
       true,
       {{true, "new best {best_lap}, {best_gain} s quicker"}}},
      {"no lap kind: no lap note, the last lap against the best instead",
       {{"best_gain", "0.2"}, {"last_vs_best", "0.7"}},
       false,
       {{true, "last lap {last_lap} is {last_vs_best} s off your best"}}},
      {"lap kind present: no last-against-best note",
       {{"lap_kind", "push"}, {"last_vs_best", "0.7"}},
       false,
       {}},
      // Best laps against the cars around.
      {"race comparisons, equal times read slower",
       {{"session_kind", "race"},
        {"best_lap", "1:40.000"},
        {"best_delta_ahead", "0.000"},
        {"driver_ahead", "Okafor"},
        {"best_lap_ahead", "1:40.000"},
        {"best_delta_behind", "0.5"},
        {"driver_behind", "Lindqvist"},
        {"best_lap_behind", "1:40.500"}},
       false,
       {{true, kAheadSlower}, {true, kBehindQuicker}}},
      {"practice comparisons are kept for questions",
       {{"session_kind", "practice"},
        {"best_lap", "1:40.000"},
        {"best_delta_ahead", "0.3"},
        {"driver_ahead", "Okafor"},
        {"best_lap_ahead", "1:39.700"}},
       false,
       {{false, kAheadSlower}}},
      {"no session kind: comparisons are news",
       {{"best_lap", "1:40.000"},
        {"best_delta_behind", "0.5"},
        {"driver_behind", "Lindqvist"},
        {"best_lap_behind", "1:40.500"}},
       false,
       {{true, kBehindQuicker}}},
      {"own best without a colon: no comparisons",
       {{"best_lap", "100.000"},
        {"best_delta_ahead", "0.3"},
        {"driver_ahead", "Okafor"},
        {"best_lap_ahead", "1:39.700"},
        {"best_delta_behind", "0.5"},
        {"driver_behind", "Lindqvist"},
        {"best_lap_behind", "1:40.500"}},
       false,
       {}},
      {"one side unreadable or incomplete",
       {{"best_lap", "1:40.000"},
        {"best_delta_ahead", "0.3"},
        {"driver_ahead", "Okafor"},
        {"best_lap_ahead", "n/a"},
        {"driver_behind", "Lindqvist"},
        {"best_lap_behind", "1:40.500"}},
       false,
       {}},
      // Right now.
      {"closing on the car ahead wins over its trend",
       {{"driver_ahead", "Okafor"}, {"close_rate_ahead", "0.3"}, {"trend_ahead", "opening"}},
       false,
       {{false,
         "right now you're quicker than {driver_ahead}: gaining {close_rate_ahead} s a lap"}}},
      {"car ahead pulling away",
       {{"driver_ahead", "Okafor"}, {"trend_ahead", "opening"}},
       false,
       {{false, "right now {driver_ahead} is quicker: pulling away"}}},
      {"no car ahead named",
       {{"close_rate_ahead", "0.3"}, {"trend_ahead", "opening"}, {"close_rate_behind", "0.2"}},
       false,
       {}},
      {"car behind closing",
       {{"driver_behind", "Lindqvist"},
        {"close_rate_behind", "0.2"},
        {"trend_ahead", "closing"},
        {"driver_ahead", "Okafor"}},
       false,
       {{false,
         "right now {driver_behind} is quicker: gaining {close_rate_behind} s a lap on you"}}},
      // The worst sector.
      {"sector loss without a lap event",
       {{"sector_loss", "0.3"}, {"last_off_best", "0.5"}},
       false,
       {}},
      {"sector loss without a lap against the best", {{"sector_loss", "0.3"}}, true, {}},
      {"sector loss on the lap",
       {{"sector_loss", "0.3"}, {"last_vs_best", "0.5"}},
       true,
       {{true, "last lap {last_lap} is {last_vs_best} s off your best"},
        {false,
         "the last lap lost most in sector {sector_no}: {sector_loss} s off your best lap there"}}},
      {"every step in its order",
       {{"traffic_loss_s", "2.1"},
        {"session_kind", "race"},
        {"lap_kind", "push"},
        {"last_off_best", "2.4"},
        {"best_lap", "1:40.000"},
        {"best_delta_ahead", "0.000"},
        {"driver_ahead", "Okafor"},
        {"best_lap_ahead", "1:40.000"},
        {"close_rate_ahead", "0.3"},
        {"driver_behind", "Lindqvist"},
        {"close_rate_behind", "0.2"},
        {"sector_loss", "0.9"}},
       true,
       {{true, kTraffic},
        {true, "{last_lap}, {last_off_best} s off your best"},
        {true, kAheadSlower},
        {false, "right now you're quicker than {driver_ahead}: gaining {close_rate_ahead} s a lap"},
        {false, "right now {driver_behind} is quicker: gaining {close_rate_behind} s a lap on you"},
        {false,
         "the last lap lost most in sector {sector_no}: {sector_loss} s off your best lap there"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Notes got = skill_pace(row.facts, row.lap_event);
    EXPECT_EQ(got, row.want);
  }
}

// With the switch on, the lap event alone decides the news flag and the text stays the same. With
// it off the note is a hint even on its own lap.
TEST(skill_pace, traffic_is_news_on_its_lap_unless_switched_to_a_hint) {
  const Facts facts = {{"traffic_loss_s", "2.1"}};
  EXPECT_EQ(skill_pace(facts, true), (Notes{{true, kTraffic}}));
  EXPECT_EQ(skill_pace(facts, false), (Notes{{false, kTraffic}}));
  // Declared after the first two checks so that they run with the switch at its normal setting; it
  // then holds to the end of the test.
  const InstalledSwitches off{{"sk.traffic_cost", false}};
  EXPECT_EQ(skill_pace(facts, true), (Notes{{false, "if asked: " + kTraffic}}));
}

// With the switch on, the table's practice row keeps the same comparison back as no news. Switched
// off, the session no longer matters: qualifying gives it as news, even without a lap event. The
// figures agree: 1:40.000 less 1:39.700 is the 0.3 s in the facts.
TEST(skill_pace, without_the_session_switch_comparisons_are_news_in_every_session) {
  const InstalledSwitches off{{"s3.session_reference", false}};
  const Facts facts = {{"session_kind", "qualifying"},
                       {"best_lap", "1:40.000"},
                       {"best_delta_ahead", "0.3"},
                       {"driver_ahead", "Okafor"},
                       {"best_lap_ahead", "1:39.700"}};
  EXPECT_EQ(skill_pace(facts, false), (Notes{{true, kAheadSlower}}));
}

}  // namespace
}  // namespace wendivalo::engine

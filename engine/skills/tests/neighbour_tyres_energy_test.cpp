/*
 * Pins the notes on the cars directly around and on those ahead that must stop for energy. Tyre
 * ages are compared with the player's own, and energy reach with the laps to go and the player's
 * next stop. tyre_age_notes and neighbour_energy_notes return lists with the car ahead first,
 * while energy_must_stop_note returns one note or none. All three are called with nothing but the
 * facts map, so these tests set no switch and no gate.
 */
#include "engine/skills/neighbour_tyres_energy.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/skills/tests/skill_note_print.h"

namespace wendivalo::engine {

namespace {

using Notes = std::vector<SkillNote>;

// The part with the player's own figure, "yours {since_stop}", is in this text only when he has
// made a stop. Without one the skill writes a shorter form, spelled out in the test that covers
// it.
const std::string kAheadOlder =
    "be patient, {driver_ahead} will fade: his tyres are {since_stop_ahead} laps old, yours "
    "{since_stop}; keep the pressure, no risk";
// Holds no figure of the player's own, so the same text is wanted with and without a stop of his.
const std::string kAheadFresher =
    "{driver_ahead} ahead stopped {since_stop_ahead} laps ago, fresher tyres: he'll pull away for "
    "a "
    "while, keep your pace";
const std::string kBehindOlder =
    "{driver_behind} behind is on older tyres ({since_stop_behind} laps, yours {since_stop}): he "
    "won't last, just cover the inside";
// The closing {next_spot} needs that fact. When it's absent the text ends in "at the passing
// spots" instead.
const std::string kBehindFresher =
    "don't fight {driver_behind} hard now: he stopped {since_stop_behind} laps ago, fresher tyres, "
    "quicker for a while; defend only into {next_spot}";

// His tyres are 20 - 12 = 8 laps older, so each row gives the note and the gap decides only the
// news flag. The limit is strict: 1.9 s is news, 2.0 s isn't, and an absent or unreadable gap
// counts as not close.
TEST(tyre_age_notes, older_car_ahead_is_news_only_close_behind_it) {
  struct Row {
    std::optional<std::string> gap;
    bool news;
  };
  const Row rows[] = {{"1.9", true}, {"2.0", false}, {std::nullopt, false}, {"close", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.gap.value_or("(absent)"));
    Facts facts{{"since_stop_ahead", "20"}, {"since_stop", "12"}};
    if (row.gap) facts.emplace("gap_ahead", *row.gap);
    EXPECT_EQ(tyre_age_notes(facts), (Notes{{row.news, kAheadOlder}}));
  }
}

// The limit of five is inclusive in both directions: 17 - 12 = 5 is older and 12 - 7 = 5 is
// fresher, while 16.9 and 7.1 are 4.9 laps apart and give nothing. No row has a gap, so the older
// car ahead is not news here.
TEST(tyre_age_notes, a_difference_of_five_laps_counts_and_less_does_not) {
  struct Row {
    std::string ahead;
    Notes want;
  };
  const std::vector<Row> rows{
      {"17", {{false, kAheadOlder}}},
      {"7", {{false, kAheadFresher}}},
      {"16.9", {}},
      {"7.1", {}},
      {"12", {}},
      {"twelve", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.ahead);
    const Facts facts{{"since_stop_ahead", row.ahead}, {"since_stop", "12"}};
    EXPECT_EQ(tyre_age_notes(facts), row.want);
  }
}

// Needs no gap to be news, unlike the older car ahead: neither map says how close the car behind
// is. His tyres are 12 - 3 = 9 laps fresher.
TEST(tyre_age_notes, fresher_car_behind_is_always_news_and_names_the_passing_spot) {
  const Facts spot{
      {"since_stop_behind", "3"}, {"since_stop", "12"}, {"next_spot", "T1"}, {"gap_ahead", "9"}};
  EXPECT_EQ(tyre_age_notes(spot), (Notes{{true, kBehindFresher}}));

  const Facts no_spot{{"since_stop_behind", "3"}, {"since_stop", "12"}};
  EXPECT_EQ(
      tyre_age_notes(no_spot),
      (Notes{{true,
              "don't fight {driver_behind} hard now: he stopped {since_stop_behind} laps ago, "
              "fresher tyres, quicker for a while; defend only at the passing spots"}}));
}

// Laps done stand in for the player's tyre age when since_stop is absent: 14 - 2 = 12 laps makes
// the car ahead fresher, 20 - 4 = 16 makes a neighbour older. The texts then leave out "yours",
// since {since_stop} would have no value to fill it.
TEST(tyre_age_notes, tyres_from_the_start_when_there_was_no_stop) {
  // Fourteen laps done and no stop: the car ahead on 2-lap tyres is fresher.
  EXPECT_EQ(tyre_age_notes(Facts{{"laps_done", "14"}, {"since_stop_ahead", "2"}}),
            (Notes{{false, kAheadFresher}}));

  // Without a stop there is no "yours" figure to give.
  EXPECT_EQ(tyre_age_notes(Facts{{"laps_done", "4"}, {"since_stop_behind", "20"}}),
            (Notes{{false,
                    "{driver_behind} behind is on older tyres ({since_stop_behind} laps): he won't "
                    "last, just cover the inside"}}));
  EXPECT_EQ(
      tyre_age_notes(Facts{{"laps_done", "4"}, {"since_stop_ahead", "20"}, {"gap_ahead", "1"}}),
      (Notes{{true,
              "be patient, {driver_ahead} will fade: his tyres are {since_stop_ahead} laps "
              "old; keep the pressure, no risk"}}));

  // No age of the player's own: nothing to compare.
  EXPECT_EQ(tyre_age_notes(Facts{{"since_stop_ahead", "20"}, {"since_stop_behind", "1"}}), Notes{});
}

TEST(tyre_age_notes, ahead_then_behind) {
  const Facts facts{{"since_stop", "12"}, {"since_stop_ahead", "2"}, {"since_stop_behind", "30"}};
  EXPECT_EQ(tyre_age_notes(facts), (Notes{{false, kAheadFresher}, {false, kBehindOlder}}));
}

// Both facts are required, and a count that is no number, such as "two", is the same as no count.
TEST(energy_must_stop_note, needs_a_count_and_a_first_car) {
  EXPECT_EQ(energy_must_stop_note(Facts{{"must_stop_ahead", "2"}}), std::nullopt);
  EXPECT_EQ(energy_must_stop_note(Facts{{"must_stop_ahead", "two"}, {"stop_next", "Ana"}}),
            std::nullopt);
  EXPECT_EQ(energy_must_stop_note(Facts{{"stop_next", "Ana"}}), std::nullopt);
}

// The player's own stop is looked at first: with 20 to box by and 12 done he stops too, even when
// his energy laps are known. Without such a stop, a known fuel or energy reach gives "you aren't".
// An unreadable lap to box by and no tank leave only the bare statement. A count of 0 or 1 gives
// the text for one car, and 1.5 already gives the plural.
TEST(energy_must_stop_note, by_own_stop_tank_reach_and_count) {
  struct Row {
    Facts extra;
    std::string cars;
    std::string want;
  };
  const std::vector<Row> rows{
      {{{"box_by_lap", "20"}, {"laps_done", "12"}},
       "1",
       "Souza ahead must stop for energy in about {stop_next_laps} laps; you stop too, so it's who "
       "stops later"},
      {{{"box_by_lap", "20"}, {"laps_done", "12"}, {"energy_laps", "9"}},
       "3",
       "{must_stop_ahead} cars ahead must stop for energy, Souza first in about {stop_next_laps} "
       "laps; you stop too, so it's who stops later"},
      {{{"fuel_laps", "30"}},
       "0",
       "Souza ahead is short of energy and you aren't: he pits in about {stop_next_laps} laps, "
       "that "
       "place comes back to you"},
      {{{"energy_laps", "30"}, {"laps_done", "12"}},
       "2",
       "{must_stop_ahead} cars ahead are short of energy and you aren't: Souza pits first, in "
       "about "
       "{stop_next_laps} laps; those places come back to you"},
      {{{"box_by_lap", "soon"}, {"laps_done", "12"}},
       "1",
       "Souza ahead must stop for energy in about {stop_next_laps} laps"},
      {{},
       "1.5",
       "{must_stop_ahead} cars ahead must stop for energy, Souza first in about {stop_next_laps} "
       "laps"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.want);
    Facts facts = row.extra;
    facts.emplace("must_stop_ahead", row.cars);
    // A name of several words is written by its last one. That holds here because the car ahead is
    // a different driver.
    facts.emplace("stop_next", "Ana de Souza");
    facts.emplace("driver_ahead", "Bruno Lima");
    // No row says in how many laps he stops, so the placeholder stays in the text and the note is
    // never news.
    EXPECT_EQ(energy_must_stop_note(facts), (SkillNote{false, row.want}));
  }
}

// When the first car to stop is the car directly ahead, {driver_ahead} replaces the name. Half a
// lap is under one, so the text says "this lap" and the note is news.
TEST(energy_must_stop_note, the_car_ahead_by_its_placeholder_and_soon_as_this_lap) {
  const Facts facts{
      {"must_stop_ahead", "1"}, {"stop_next", "Ana de Souza"}, {"driver_ahead", "Ana de Souza"},
      {"box_by_lap", "20"},     {"laps_done", "12"},           {"stop_next_laps", "0.5"}};
  EXPECT_EQ(
      energy_must_stop_note(facts),
      (SkillNote{true,
                 "{driver_ahead} ahead must stop for energy this lap; you stop too, so it's who "
                 "stops later"}));
}

// Two limits meet here. Below 1 the text says "this lap", so 0.99 does and 1 doesn't; up to and
// including 3 the note is news, so 3.1 isn't. An empty figure is unreadable and gives the far form
// without news.
TEST(energy_must_stop_note, news_within_three_laps) {
  struct Row {
    std::string laps;
    SkillNote want;
  };
  const std::vector<Row> rows{
      {"0.99",
       {true,
        "Souza ahead is short of energy and you aren't: he pits this lap, that place "
        "comes back to you"}},
      {"1",
       {true,
        "Souza ahead is short of energy and you aren't: he pits in about "
        "{stop_next_laps} laps, that place comes back to you"}},
      {"3",
       {true,
        "Souza ahead is short of energy and you aren't: he pits in about "
        "{stop_next_laps} laps, that place comes back to you"}},
      {"3.1",
       {false,
        "Souza ahead is short of energy and you aren't: he pits in about "
        "{stop_next_laps} laps, that place comes back to you"}},
      {"",
       {false,
        "Souza ahead is short of energy and you aren't: he pits in about "
        "{stop_next_laps} laps, that place comes back to you"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.laps);
    const Facts facts{{"must_stop_ahead", "1"},
                      {"stop_next", "Ana de Souza"},
                      {"energy_laps", "40"},
                      {"stop_next_laps", row.laps}};
    EXPECT_EQ(energy_must_stop_note(facts), row.want);
  }
}

// Shortening to the last word must cope with names that have none: an empty or blank name goes
// into the text as it stands. The no-break space separates words like a plain one, though in UTF-8
// it takes two bytes, and the trailing blank is dropped.
TEST(energy_must_stop_note, a_name_without_words_is_written_unchanged) {
  for (const std::string name : {"", "  ", "Souza", "Ana\u00A0Souza "}) {
    SCOPED_TRACE(name);
    const Facts facts{{"must_stop_ahead", "1"}, {"stop_next", name}};
    const std::string want = name == "Ana\u00A0Souza " ? "Souza" : name;
    EXPECT_EQ(
        energy_must_stop_note(facts),
        (SkillNote{false, want + " ahead must stop for energy in about {stop_next_laps} laps"}));
  }
}

// All rows leave him 4 laps short of the flag, so only the player's own stop varies. Running out
// strictly before it is news with advice; otherwise the note states the figures alone. The
// player's 20 laps of energy would cover the 10 to go, but his planned stop decides, so no row
// says "you don't".
TEST(neighbour_energy_notes, before_you_or_enough_by_the_own_stop) {
  struct Row {
    std::string box_by_lap;
    Notes want;
  };
  const std::vector<Row> rows{
      // 20 - 12 = 8 laps to the own stop, more than his 6.
      {"20",
       {{true,
         "{driver_behind} must stop before you do: energy for {energy_laps_behind} laps, "
         "{laps_left} to go. No need to risk defending"}}},
      // 17 - 12 = 5: he reaches the own stop.
      {"17",
       {{false, "{driver_behind} has energy for {energy_laps_behind} laps, {laps_left} to go"}}},
      // 18 - 12 = 6: exactly his reach, not before.
      {"18",
       {{false, "{driver_behind} has energy for {energy_laps_behind} laps, {laps_left} to go"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.box_by_lap);
    const Facts facts{{"laps_left", "10"},
                      {"energy_laps_behind", "6"},
                      {"box_by_lap", row.box_by_lap},
                      {"laps_done", "12"},
                      {"energy_laps", "20"}};
    EXPECT_EQ(neighbour_energy_notes(facts), row.want);
  }
}

// Energy for 12 laps covers the 10 to go, which earns the "you don't". In the second map the lap
// to box by has no laps done to count from, so it gives no own stop, and with no tank known the
// text makes no claim about the player.
TEST(neighbour_energy_notes, without_an_own_stop_it_is_before_the_flag) {
  const Facts own_reach{{"laps_left", "10"}, {"energy_laps_ahead", "4"}, {"energy_laps", "12"}};
  EXPECT_EQ(neighbour_energy_notes(own_reach),
            (Notes{{true,
                    "{driver_ahead} must stop before the flag, you don't: energy for "
                    "{energy_laps_ahead} laps, {laps_left} to go. Stay close, no risky move"}}));

  const Facts no_reach{{"laps_left", "10"}, {"energy_laps_ahead", "4"}, {"box_by_lap", "14"}};
  EXPECT_EQ(
      neighbour_energy_notes(no_reach),
      (Notes{{true,
              "{driver_ahead} must stop before the flag: energy for {energy_laps_ahead} laps, "
              "{laps_left} to go. Stay close, no risky move"}}));
}

// Exactly 10 laps of energy for 10 to go reaches the flag, 9.9 doesn't. The own stop is 30 - 12 =
// 18 laps away, so the car behind runs out before it. Without laps to go nothing can be judged,
// and "nan" is not taken as a reach.
TEST(neighbour_energy_notes, a_side_that_reaches_the_flag_is_left_out) {
  const Facts facts{{"laps_left", "10"},           {"energy_laps_ahead", "10"},
                    {"energy_laps_behind", "9.9"}, {"box_by_lap", "30"},
                    {"laps_done", "12"},           {"fuel_laps", "20"}};
  EXPECT_EQ(
      neighbour_energy_notes(facts),
      (Notes{{true,
              "{driver_behind} must stop before you do: energy for {energy_laps_behind} laps, "
              "{laps_left} to go. No need to risk defending"}}));

  EXPECT_EQ(neighbour_energy_notes(Facts{{"energy_laps_ahead", "2"}, {"energy_laps_behind", "2"}}),
            Notes{});
  EXPECT_EQ(neighbour_energy_notes(Facts{{"laps_left", "10"}, {"energy_laps_ahead", "nan"}}),
            Notes{});
}

// The order is by place on track and not by urgency: the car behind runs dry first, after 3 laps
// against 4, and still comes second.
TEST(neighbour_energy_notes, ahead_then_behind) {
  const Facts facts{{"laps_left", "10"}, {"energy_laps_ahead", "4"}, {"energy_laps_behind", "3"}};
  EXPECT_EQ(
      neighbour_energy_notes(facts),
      (Notes{{true,
              "{driver_ahead} must stop before the flag: energy for {energy_laps_ahead} laps, "
              "{laps_left} to go. Stay close, no risky move"},
             {true,
              "{driver_behind} must stop before the flag: energy for {energy_laps_behind} "
              "laps, {laps_left} to go. No need to risk defending"}}));
}

}  // namespace
}  // namespace wendivalo::engine

/*
 * Checks the notes about pit stops by rivals, each a news flag paired with a template. Four facts
 * can each bring one note: pitting, undercut_ahead, cover and overcut, and the notes come out in
 * that order. They are mostly independent, but a cover call to box takes the news flag away from
 * the pitting note. The verdict words are matched exactly, so an unknown spelling lands in a
 * fallback wording instead of giving no note.
 */
#include "engine/skills/rival_stops.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/skills/tests/skill_note_print.h"

namespace wendivalo::engine {

namespace {

using Notes = std::vector<SkillNote>;

const std::string kBoxToCover =
    "box this lap to cover {driver_behind}, who is pitting: fresh tyres gain {tyre_gain_s} s a lap "
    "and the gap was only {pitting_gap}";
const std::string kUndercutOn =
    "box this lap to undercut {driver_ahead}: fresh tyres gain {tyre_gain_s} s a lap, the gap is "
    "only {gap_ahead}";
// Carries its own instruction on how it may be said, because the gain is not proven; the notes
// expected with it have the news flag off.
const std::string kUndercutClose =
    "an undercut on {driver_ahead} is close and not proven: fresh tyres gain about {tyre_gain_s} s "
    "a "
    "lap against a gap of {gap_ahead}; if said, say it is close and his call, never that it works";
const std::string kCoverClose =
    "covering {driver_behind}, who is pitting, is close and not proven: his fresh tyres gain about "
    "{tyre_gain_s} s a lap against the room we have; if said, say it is close and his call";

TEST(rival_stop_notes, no_verdict_facts_no_notes) {
  EXPECT_EQ(rival_stop_notes(Facts{}), Notes{});
  // Where the rival rejoins says nothing without a rival pitting.
  EXPECT_EQ(rival_stop_notes(Facts{{"pitting_rejoin", "ahead"}, {"cover_laps", "4"}}), Notes{});
}

TEST(rival_stop_notes, pitting_rival_by_where_he_rejoins) {
  struct Row {
    // Optional so that an absent fact and an empty one stay apart: absent gives the pit-lane
    // wording, while empty gives "right alongside".
    std::optional<std::string> rejoin;
    std::string want;
  };
  // Only the exact words ahead and behind name a gap. Any other present value, such as "Ahead", is
  // worded as alongside and mentions no gap.
  const std::vector<Row> rows{
      {"ahead",
       "push now, these laps count: {pitting} pits and rejoins {pitting_rejoin_gap} ahead"},
      {"behind",
       "push now, these laps count: {pitting} pits and rejoins {pitting_rejoin_gap} behind"},
      {"", "push now, these laps count: {pitting} pits and rejoins right alongside"},
      {"Ahead", "push now, these laps count: {pitting} pits and rejoins right alongside"},
      {std::nullopt,
       "push now, these laps count: {pitting} is in the pit lane and their out-lap is slow"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rejoin.value_or("(absent)"));
    Facts facts{{"pitting", "Ana Souza"}};
    // Adds the fact only when the row has one, because even an empty value would change the
    // wording.
    if (row.rejoin) facts.emplace("pitting_rejoin", *row.rejoin);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(rival_stop_notes(facts), (Notes{{true, row.want}}));
  }
}

TEST(rival_stop_notes, a_box_to_cover_call_takes_the_news_from_the_pitting_rival) {
  // Two notes result but just one is news: the call to box matters more than the rival's stop,
  // which still comes first with its flag off.
  const Facts boxing{{"pitting", "Ana"}, {"pitting_rejoin", "ahead"}, {"cover", "box"}};
  EXPECT_EQ(
      rival_stop_notes(boxing),
      (Notes{{false,
              "push now, these laps count: {pitting} pits and rejoins {pitting_rejoin_gap} ahead"},
             {true, kBoxToCover}}));

  // Any other cover word leaves the pitting rival as news; "close" ignores cover_laps.
  const Facts close{{"pitting", "Ana"}, {"cover", "close"}, {"cover_laps", "3"}};
  EXPECT_EQ(rival_stop_notes(close),
            (Notes{{true,
                    "push now, these laps count: {pitting} is in the pit lane and their out-lap is "
                    "slow"},
                   {false, kCoverClose}}));
}

TEST(rival_stop_notes, undercut_words_match_exactly) {
  EXPECT_EQ(rival_stop_notes(Facts{{"undercut_ahead", "on"}}), (Notes{{true, kUndercutOn}}));
  // A capital letter is enough to lose the proven call: "On" and the empty string both give the
  // close wording without news.
  EXPECT_EQ(rival_stop_notes(Facts{{"undercut_ahead", "On"}}), (Notes{{false, kUndercutClose}}));
  EXPECT_EQ(rival_stop_notes(Facts{{"undercut_ahead", ""}}), (Notes{{false, kUndercutClose}}));
}

TEST(rival_stop_notes, cover_by_verdict_and_known_laps) {
  struct Row {
    Facts facts;
    Notes want;
  };
  // The unmatched "Box" gives the opposite advice to "box": no need to cover at all. The stay row
  // also supplies cover_laps, the number its wording refers to.
  const std::vector<Row> rows{
      {{{"cover", "box"}}, {{true, kBoxToCover}}},
      {{{"cover", "close"}}, {{false, kCoverClose}}},
      {{{"cover", "stay"}, {"cover_laps", "3"}},
       {{false,
         "{driver_behind}'s fresh tyres gain {tyre_gain_s} s a lap: you can stay out about "
         "{cover_laps} more laps"}}},
      {{{"cover", "Box"}},
       {{false, "fresh tyres gain nothing here: no need to cover {driver_behind}"}}},
  };
  for (const Row& row : rows) {
    // The lookup needs the key to be there, so every row has to carry a cover fact.
    SCOPED_TRACE(row.facts.at("cover"));
    EXPECT_EQ(rival_stop_notes(row.facts), row.want);
  }
}

TEST(rival_stop_notes, overcut_stays_or_boxes_soon) {
  EXPECT_EQ(
      rival_stop_notes(Facts{{"overcut", "stay"}}),
      (Notes{{true,
              "stay out and push: {driver_ahead} pitted and fresh tyres gain nothing here, the "
              "overcut can work"}}));
  // Boxing soon is advice without the news flag, unlike staying out, which is news.
  EXPECT_EQ(rival_stop_notes(Facts{{"overcut", "box"}}),
            (Notes{{false,
                    "{driver_ahead} pitted: every lap you stay out loses {tyre_gain_s} s to their "
                    "fresh tyres, box soon"}}));
}

TEST(rival_stop_notes, all_four_in_order) {
  // Written in a different order from the expected notes, to show that the order does not follow
  // the facts. The pitting note is not news here because cover is "box".
  const Facts facts{{"overcut", "stay"},
                    {"cover", "box"},
                    {"undercut_ahead", "on"},
                    {"pitting", "Ana"},
                    {"pitting_rejoin", "behind"}};
  EXPECT_EQ(
      rival_stop_notes(facts),
      (Notes{{false,
              "push now, these laps count: {pitting} pits and rejoins {pitting_rejoin_gap} "
              "behind"},
             {true, kUndercutOn},
             {true, kBoxToCover},
             {true,
              "stay out and push: {driver_ahead} pitted and fresh tyres gain nothing here, the "
              "overcut can work"}}));
}

}  // namespace
}  // namespace wendivalo::engine

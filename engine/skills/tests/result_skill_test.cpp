/*
 * Checks the two sets of lines about a race position: where the driver stands against the start,
 * and what it takes to catch the cars ahead. Both functions use the facts mainly to decide which
 * clauses appear, and return templates whose placeholders are still unfilled. The target lines are
 * built up clause by clause, so most rows add or spoil one fact and show which clause comes or
 * goes.
 */
#include "engine/skills/result_skill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wendivalo::engine {
namespace {

using Lines = std::vector<std::string>;

TEST(skill_result, place_against_the_start_then_the_costly_corner) {
  // Stays a template even when the corner is known: the rows supply "Turn 4", yet {race_corner} is
  // still expected in braces.
  const char* const kCorner =
      "where the time went this race: {race_corner}, about {race_corner_loss} s a lap slower than "
      "your best there";
  struct Row {
    std::string name;
    Facts facts;
    bool finished;
    Lines want;
  };
  // The start place and the corner are independent additions to the first line, which is there
  // even with no facts. race_corner_how is the exception to the placeholder rule: its words are
  // copied into the line, and without race_corner they are dropped.
  const std::vector<Row> rows{
      {"empty, racing", {}, false, {"still racing: P{class_place} now"}},
      {"empty, finished", {}, true, {"finished P{class_place}"}},
      {"racing with a start",
       {{"start_class_place", "7"}},
       false,
       {"still racing: P{class_place} now, started P{start_class_place}"}},
      {"finished with a start",
       {{"start_class_place", "7"}},
       true,
       {"finished P{class_place} from P{start_class_place}"}},
      {"corner without how",
       {{"race_corner", "Turn 4"}},
       false,
       {"still racing: P{class_place} now", kCorner}},
      {"corner with how, written in",
       {{"race_corner", "Turn 4"}, {"race_corner_how", "braking too early"}},
       true,
       {"finished P{class_place}", std::string(kCorner) + "; on most laps braking too early"}},
      {"how without a corner",
       {{"race_corner_how", "braking too early"}},
       true,
       {"finished P{class_place}"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(skill_result(row.facts, row.finished), row.want);
  }
}

TEST(skill_targets, one_line_per_target_with_a_gap) {
  const std::string kPodium = "the podium, P{podium_place}: {podium_driver} {podium_gap} s ahead";
  // Extends kPodium with the clause that a podium_gain fact brings, so the rows below differ only
  // in what follows it.
  const std::string kPodiumGain =
      kPodium + " with {laps_left} laps left: you need {podium_gain} s a lap on him";
  struct Row {
    std::string name;
    Facts facts;
    Lines want;
  };
  // The gap decides whether a target gets a line, and the gain brings the laps-left clause, which
  // the lap clause in turn needs. The closing verdict compares pace with gain: quicker by 0.4
  // against a gain of 0.4 is enough, against 0.5 it is not. Without a quicker fact the driver
  // counts as slower, so 0.4 against 0.3 still fails. A gain of "n/a" keeps its clause but gives
  // no verdict, while a pace of "0.4 s" loses its clause as well, since trailing text stops it
  // from being a number.
  const std::vector<Row> rows{
      {"empty", {}, {}},
      {"no gap, no line", {{"leader_gain", "0.3"}, {"leader_pace", "0.4"}}, {}},
      {"gap only",
       {{"leader_gap", "12.0"}},
       {"to win, P{leader_place}: {leader_driver} {leader_gap} s ahead"}},
      {"full leader line",
       {{"leader_gap", "12.0"},
        {"leader_gain", "0.8"},
        {"leader_lap", "1:41.200"},
        {"leader_pace", "0.9"},
        {"leader_quicker", "yes"}},
       {"to win, P{leader_place}: {leader_driver} {leader_gap} s ahead with {laps_left} laps "
        "left: you need {leader_gain} s a lap on him, laps of {leader_lap}; last lap you were "
        "{leader_pace} s quicker than him, enough to catch him by the flag at that pace"}},
      {"lap without gain: no lap clause",
       {{"leader_gap", "12.0"}, {"leader_lap", "1:41.200"}},
       {"to win, P{leader_place}: {leader_driver} {leader_gap} s ahead"}},
      {"pace without gain: no verdict",
       {{"podium_gap", "4.0"}, {"podium_pace", "0.2"}},
       {kPodium + "; last lap you were {podium_pace} s slower than him"}},
      {"quicker by more than the gain",
       {{"podium_gap", "4.0"},
        {"podium_gain", "0.3"},
        {"podium_pace", "0.4"},
        {"podium_quicker", "yes"}},
       {kPodiumGain +
        "; last lap you were {podium_pace} s quicker than him, enough to catch him by "
        "the flag at that pace"}},
      {"quicker by exactly the gain",
       {{"podium_gap", "4.0"},
        {"podium_gain", "0.4"},
        {"podium_pace", "0.4"},
        {"podium_quicker", "yes"}},
       {kPodiumGain +
        "; last lap you were {podium_pace} s quicker than him, enough to catch him by "
        "the flag at that pace"}},
      {"quicker by less than the gain",
       {{"podium_gap", "4.0"},
        {"podium_gain", "0.5"},
        {"podium_pace", "0.4"},
        {"podium_quicker", "yes"}},
       {kPodiumGain +
        "; last lap you were {podium_pace} s quicker than him, not enough at that pace"}},
      {"slower, however big the pace",
       {{"podium_gap", "4.0"}, {"podium_gain", "0.3"}, {"podium_pace", "0.4"}},
       {kPodiumGain +
        "; last lap you were {podium_pace} s slower than him, not enough at that pace"}},
      {"gain not a number keeps its clause, drops the verdict",
       {{"podium_gap", "4.0"},
        {"podium_gain", "n/a"},
        {"podium_pace", "0.4"},
        {"podium_quicker", "yes"}},
       {kPodiumGain + "; last lap you were {podium_pace} s quicker than him"}},
      {"pace not a number: no pace clause, no verdict",
       {{"two_ahead_gap", "1.5"},
        {"two_ahead_gain", "0.1"},
        {"two_ahead_pace", "0.4 s"},
        {"two_ahead_quicker", "yes"}},
       {"P{two_ahead_place}: {two_ahead_driver} {two_ahead_gap} s ahead with {laps_left} laps "
        "left: "
        "you need {two_ahead_gain} s a lap on him"}},
      {"rows are independent and keep their order",
       {{"three_ahead_gap", "9.1"}, {"podium_gap", "4.0"}, {"two_ahead_gap", "1.5"}},
       {kPodium, "P{two_ahead_place}: {two_ahead_driver} {two_ahead_gap} s ahead",
        "P{three_ahead_place}: {three_ahead_driver} {three_ahead_gap} s ahead"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Compares the whole list, so line order counts: the last row expects podium, two ahead, three
    // ahead, which is neither the order its facts are written in nor alphabetical.
    EXPECT_EQ(skill_targets(row.facts), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine

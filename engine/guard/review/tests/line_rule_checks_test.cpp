/*
 * Puts the small checks behind the line rules through tables of facts, times and lines, each row
 * holding its input and the wanted answer. The checks get the clock, the facts and the said lines
 * as arguments, so rows do not lean on one another. Many rows come in pairs, one just inside a
 * limit and one on it, which pins down whether the limit itself counts. An InstalledSwitches
 * object changes the answers of the calls made after it in the same test.
 */
#include "engine/guard/review/line_rule_checks.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <string_view>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

// The limit is strict: 0.99 is a fight and 1.0 is not. One close side is enough, as with 2.0 ahead
// and 0.4 behind. A decimal comma reads like a point here, and a gap that is no number counts as
// no fight.
TEST(guard_in_a_fight, a_gap_below_one_second_either_side) {
  struct Row {
    Facts facts;
    bool want;
  };
  const Row rows[] = {
      {{{"gap_ahead", "0,8"}}, true},
      {{{"gap_ahead", "1.0"}}, false},
      {{{"gap_ahead", "0.99"}}, true},
      {{{"gap_behind", "0.4"}}, true},
      {{{"gap_ahead", "2.0"}, {"gap_behind", "0.4"}}, true},
      {{{"gap_ahead", "close"}, {"gap_behind", "3"}}, false},
      {{}, false},
  };
  for (const Row& row : rows) EXPECT_EQ(guard_in_a_fight(row.facts), row.want);
}

TEST(guard_phase_after_start, only_the_three_racing_phases) {
  for (const char* phase : {"green", "checkered", "full_course_yellow"})
    EXPECT_TRUE(guard_phase_after_start(phase)) << phase;
  // The match is exact, so a capital letter or a trailing space is enough to fail it.
  for (const char* phase : {"formation", "Green", "green ", "", "countdown"})
    EXPECT_FALSE(guard_phase_after_start(phase)) << phase;
}

TEST(guard_class_place_fact, copies_the_place_or_gives_nothing) {
  EXPECT_EQ(guard_class_place_fact({{"class_place", "4"}}), "4");
  EXPECT_EQ(guard_class_place_fact({{"place", "4"}}), std::nullopt);
  EXPECT_EQ(guard_class_place_fact({}), std::nullopt);
}

TEST(guard_said_lines_since_have_phrase, counts_lines_said_at_the_time_or_later) {
  const std::deque<SaidLine> said = {{100, "Front wing DAMAGE, box."}, {200, "Gap 1.2."}};
  const std::string_view damage[] = {"damage"};
  EXPECT_TRUE(guard_said_lines_since_have_phrase(said, 100, damage));
  // The start time is inclusive, so 100 still finds the line said at 100. From 100.1 just the gap
  // line is left, and it holds no damage phrase. The match ignores case.
  EXPECT_FALSE(guard_said_lines_since_have_phrase(said, 100.1, damage));
  EXPECT_FALSE(guard_said_lines_since_have_phrase(said, 0, {}));
  EXPECT_FALSE(guard_said_lines_since_have_phrase({}, 0, damage));
}

TEST(guard_proactive_cooldown_active, runs_strictly_inside_the_cooldown_of_the_level) {
  struct Row {
    std::uint8_t level;
    double since;  // seconds since the last proactive line
    bool want;
  };
  // Levels 3, 2, 1 and 0 give cooldowns of 20, 30, 45 and 90 seconds, and the cooldown is over at
  // exactly that age.
  const Row rows[] = {
      {3, 19.9, true},        {3, 20, false},        {2, 29.9, true}, {2, 30, false},
      {1, 44.9, true},        {1, 45, false},        {0, 89.9, true}, {0, 90, false},
      {kNoLevel, 29.9, true}, {kNoLevel, 30, false},  // no level set: normal
  };
  for (const Row& row : rows) {
    RadioLevels levels = kRadioLevelsDefault;
    levels.overall = row.level;
    EXPECT_EQ(guard_proactive_cooldown_active(1000 + row.since, levels, 1000), row.want)
        << int(row.level) << " " << row.since;
  }
  RadioLevels more = kRadioLevelsDefault;
  more.overall = 3;
  InstalledSwitches off{{"ra.levels", false}};
  // With the switch off the chosen level 3 is ignored. At 29 s its 20 s cooldown would be over,
  // yet the normal 30 s still runs; at 31 s that one is over too.
  EXPECT_TRUE(guard_proactive_cooldown_active(1029, more, 1000));
  EXPECT_FALSE(guard_proactive_cooldown_active(1031, more, 1000));
}

TEST(guard_line_names_near_car, a_surname_of_a_near_car_as_a_whole_word) {
  struct Row {
    const char* line;
    Facts facts;
    bool want;
  };
  // A car in space_ahead or space_behind counts as near just when the gap of its own side is
  // present and under 5 seconds. The gap wants a decimal point: "4,9" gives no match, unlike in
  // guard_in_a_fight. A newline separates several cars, and each of the two names in the list can
  // match.
  const Row rows[] = {
      {"Let ROSSI through", {{"let_by", "Ana Rossi"}}, true},
      {"Let Rossis through", {{"let_by", "Ana Rossi"}}, false},
      {"Rossi2 is there", {{"let_by", "Ana Rossi"}}, true},  // a digit ends a word
      {"Li is quick", {{"let_by", "Wei Li"}}, false},        // two letters never match
      {"Watch Óscar", {{"let_by", "Ana Óscar"}}, true},
      {"Silva ahead", {{"space_ahead", "Ana Silva"}, {"space_ahead_s", "4.9"}}, true},
      {"Silva ahead", {{"space_ahead", "Ana Silva"}, {"space_ahead_s", "5"}}, false},
      {"Silva ahead", {{"space_ahead", "Ana Silva"}, {"space_ahead_s", "4,9"}}, false},
      {"Silva ahead", {{"space_ahead", "Ana Silva"}}, false},
      {"Costa behind", {{"space_behind", "Rui Costa\nAna Silva"}, {"space_behind_s", "1"}}, true},
      {"Silva behind", {{"space_behind", "Rui Costa\nAna Silva"}, {"space_behind_s", "1"}}, true},
      {"Costa behind", {{"space_ahead", "Rui Costa"}, {"space_behind_s", "1"}}, false},
      {"Push on", {}, false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(guard_line_names_near_car(row.line, row.facts), row.want) << row.line;
}

TEST(guard_verdict_from_finding, words_and_a_fact_of_the_same_finding) {
  const PhraseBook& en = phrase_book_for(false);
  struct Row {
    const char* line;
    Facts facts;
    bool want;
  };
  // suspension_pct and damage_pct count by being present, even as "0" or "x", while a count of "0"
  // in dented_panels or penalties does not. penalty_what is enough by itself, also next to a zero
  // count.
  const Row rows[] = {
      {"Rear wing is hurt, box", {{"suspension_pct", "0"}}, true},
      {"Rear wing is hurt, box", {{"dented_panels", "0"}}, false},
      {"Damage on the car", {{"dented_panels", "2"}}, true},
      {"Damage on the car", {{"damage_pct", "x"}}, true},  // present is enough
      {"Damage on the car", {{"dented_panels", "0"}}, false},
      {"Box this lap", {{"damage_pct", "20"}}, false},
      {"Serve the drive-through", {{"penalties", "1"}}, true},
      {"Serve the drive-through", {{"penalties", "0"}}, false},
      {"Serve the drive-through", {{"penalties", "0"}, {"penalty_what", "dt"}}, true},
      {"Take the PENALTY now", {{"penalty_what", "dt"}}, true},
      {"Box now", {{"penalties", "2"}}, false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(guard_verdict_from_finding(row.line, row.facts, en), row.want) << row.line;
  EXPECT_TRUE(
      guard_verdict_from_finding("Dano no bico", {{"damage_pct", "20"}}, phrase_book_for(true)));
  InstalledSwitches off{{"s3.verdict_from_finding", false}};
  // The same words and fact gave true in the table, so the switch alone makes the difference.
  EXPECT_FALSE(guard_verdict_from_finding("Damage on the car", {{"dented_panels", "2"}}, en));
}

TEST(guard_subject_already_said, recent_lines_or_damage_since_the_damage) {
  GuardState state = guard_state_default();
  state.said = {{100, "Front wing damage, box this lap."}, {250, "Fuel is fine."}};
  struct Row {
    double now;
    std::optional<double> damage_at;
    const char* subject;
    bool want;
  };
  // The window is 120 seconds and strict: at 219.9 the damage line from 100 is 119.9 s old and
  // counts, at 220 it does not. At 400 both lines are too old, and damage is found again just
  // because damage_at is not later than the line.
  const Row rows[] = {
      {219.9, std::nullopt, "damage", true},
      {220, std::nullopt, "damage", false},  // 120 s old
      {400, 100, "damage", true},            // said at the damage time
      {400, 100.5, "damage", false},
      {300, std::nullopt, "fuel", true},
      {400, 100, "fuel", false},  // only damage reaches back
  };
  for (const Row& row : rows) {
    const SubjectSaidContext context{state, row.now, row.damage_at};
    EXPECT_EQ(guard_subject_already_said(context, row.subject), row.want)
        << row.subject << " at " << row.now;
  }
}

}  // namespace
}  // namespace wendivalo::engine

/*
 * Feeds lines of racing advice to single guard rules, then to two whole rule tables, and checks
 * both the text that comes back and the log written on the way. A MomentRow holds the situation
 * and the expected text; expect_row builds a new guard state and rule input from it, runs one rule
 * and works out the expected log from the row. The table tests instead pass one AdviceRuleRun
 * through advice_run_rules, where a rule gets the text the rule before it left, so order matters
 * there. Switches and rule tags are tested as ways to keep a rule from touching the line.
 */
#include "engine/guard/advice/moment_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/advice/advice_clause_rules.h"

namespace wendivalo::engine {
namespace {

// The clock for the whole file. Times of earlier calls are written as offsets from it, so a row's
// age can be read off directly: kMomentNow - 9.9 is a call made 9.9 seconds ago.
constexpr double kMomentNow = 200;
constexpr std::string_view kYellow = "full_course_yellow";

// These are references, not copies, so the name, mode and reasons read through them are those of
// the rule the engine exports.
const AdviceRule& kGapYellow = kGapUnderYellowRule;
const AdviceRule& kLapTime = kLapTimeInPitLaneRule;
const AdviceRule& kPraiseUnderAttack = kPraiseUnderAttackRule;
const AdviceRule& kAttack = kAttackCarAheadFarRule;
const AdviceRule& kPits = kBoxWithPitsClosedRule;
const AdviceRule& kTrend = kGapTrendUnderYellowRule;
const AdviceRule& kRepair = kRepairNotStoppedRule;
const AdviceRule& kRestart = kRestartBeforeLastCautionLapRule;
const AdviceRule& kDefend = kDefendWhileLetByRule;

// Rows are filled by position, so the order of the fields is part of each table below: a new field
// belongs at the end with a default. A row that needs a late field has to spell out the ones
// before it, which is why the defend rows write `false, false` before the call time. The rule is a
// reference and the texts are views, so what they point to must outlive the row.
struct MomentRow {
  const AdviceRule& rule;
  std::string_view phase;
  Facts facts;
  std::string_view line;
  // Three outcomes share this field: nothing means the whole line is dropped, the same text as
  // `line` means the rule leaves it alone, and other text is what remains after a cut.
  std::optional<std::string_view> want;
  bool portuguese = false;
  bool stopped = false;
  // A point in time on the kMomentNow clock, not an age. Left empty, it stands for no call to let
  // a faster car by having been recorded.
  std::optional<double> let_by_warned_at = std::nullopt;
  std::string_view kind = "brain";
};

// Unchanged when `want` is the line: nothing logged; else one entry with the
// line as handed in and the cut reason, or the drop reason when `want` is
// nothing.
void expect_row(const MomentRow& row, const std::vector<std::string>* rules_off = nullptr) {
  // The tables run through the same assertions in a loop, so without this trace a failure wouldn't
  // tell which row caused it.
  SCOPED_TRACE(std::string(row.rule.name) + " | " + std::string(row.line));
  // A new state per row keeps a pit stop or a let-by call from leaking into the next row, so rows
  // can be moved or added freely.
  GuardState state = guard_state_new(row.portuguese);
  state.pit_stopped = row.stopped;
  state.faster_car_call_at = row.let_by_warned_at;
  // The language goes in three times: through the state, the phrase book and the flag. All three
  // come from `row.portuguese`, so they can't disagree within a row.
  const AdviceRuleInput input{.facts = row.facts,
                              .state = state,
                              .now_s = kMomentNow,
                              .book = phrase_book_for(row.portuguese),
                              .portuguese = row.portuguese,
                              .kind = row.kind,
                              .phase = row.phase,
                              .rules_off = rules_off};
  AdviceRuleRun run{input};
  std::vector<GuardLogEntry> log;
  // A drop only matches an empty optional. A rule that handed back an empty string instead would
  // fail here.
  EXPECT_EQ(advice_run_rule(row.rule, run, log, std::string(row.line)), row.want);
  // The expected log follows from the row. For "Attack now" with `want` empty it is one entry:
  // "Attack now", the attack rule's drop reason, time 200. The reasons are read from the rule
  // itself, so a changed wording passes here and is caught only by the test that spells the texts
  // out.
  std::vector<GuardLogEntry> want_log;
  if (!row.want)
    want_log.push_back({std::string(row.line), std::string(row.rule.drop_reason), kMomentNow});
  else if (*row.want != row.line)
    want_log.push_back({std::string(row.line), std::string(row.rule.cut_reason), kMomentNow});
  // Compares the whole log, so an extra or a missing entry fails even when the returned text is
  // right.
  EXPECT_EQ(log, want_log);
}

// Holds the log texts as literals, because the other single-rule checks take them from the rule
// and would follow any change. All nine rules work by clause: they can take part of a sentence and
// leave the rest.
TEST(moment_rules, log_their_own_reasons_in_their_own_mode) {
  struct Texts {
    const AdviceRule& rule;
    AdviceRuleMode mode;
    std::string_view drop;
    std::string_view cut;
  };
  using enum AdviceRuleMode;
  const Texts rows[] = {
      {kGapYellow, clause, "dropped: a gap under the yellow", "gap cut: under the yellow"},
      {kLapTime, clause, "dropped: a lap time in the pit lane", "lap time cut: in the pit lane"},
      {kPraiseUnderAttack, clause, "dropped: praise while he is under attack",
       "praise cut: he is under attack"},
      {kAttack, clause, "dropped: attack call, car ahead too far",
       "attack call cut: car ahead too far"},
      {kPits, clause, "dropped: box call with the pits closed",
       "box call cut: the pits are closed"},
      {kTrend, clause, "dropped: gap trend under a full-course yellow",
       "gap trend cut: full-course yellow"},
      {kRepair, clause, "dropped: a repair said with the car not stopped",
       "repair cut: the car isn't stopped"},
      {kRestart, clause, "dropped: restart before the caution's last lap",
       "restart cut: not the caution's last lap"},
      {kDefend, clause, "dropped: defend call while a faster car is let by",
       "defend call cut: a faster car to let by"},
  };
  for (const Texts& row : rows) {
    SCOPED_TRACE(row.rule.name);
    EXPECT_EQ(row.rule.mode, row.mode);
    EXPECT_EQ(row.rule.drop_reason, row.drop);
    EXPECT_EQ(row.rule.cut_reason, row.cut);
  }
}

TEST(moment_rules, the_phase_rules_cut_gaps_lap_times_and_praise) {
  const Facts drivers{{"drivers", "Tarvo Kesk"}};
  const Facts last_lap{{"caution", "last_lap"}};
  // The lap-time rule needs both a race and a stopped car. "Box done. Last lap 1:31.2." stays
  // whole when the car isn't stopped, and also when it is stopped but the session is practice.
  const Facts race{{"session_kind", "race"}};
  const Facts practice{{"session_kind", "practice"}};
  // What a cut leaves is tidied: "Tarvo is 1.2 ahead, stay patient" becomes "Stay patient.", with
  // a capital and a full stop, while an untouched line keeps its own ending. The last caution lap
  // lifts the gap rule even under yellow. For lap times the tenths matter: "Your time 1:31.4."
  // goes and "Your time 1:31." stays. For praise, a gap behind of 0,8 cuts, so a decimal comma is
  // read, 1.0 no longer does, and a missing gap leaves the praise in.
  const MomentRow rows[] = {
      {kGapYellow, kYellow, drivers, "Tarvo is 1.2 ahead, stay patient", "Stay patient."},
      {kGapYellow, kYellow, last_lap, "Tarvo is 1.2 ahead, stay patient",
       "Tarvo is 1.2 ahead, stay patient"},
      {kGapYellow,
       "green",
       {},
       "Tarvo is 1.2 ahead, stay patient",
       "Tarvo is 1.2 ahead, stay patient"},
      // The lone name left here is the phase rules' own step.
      {kGapYellow, kYellow, drivers, "Tarvo. He's 1.2 ahead.", "Tarvo."},
      {kGapYellow, kYellow, {}, "Tarvo tá 1,2 à frente, paciência", "Paciência.", true},
      {kLapTime, "green", race, "Box done. Last lap 1:31.2, nice.", "Box done. Nice.", false, true},
      {kLapTime, "green", race, "Box done. Last lap 1:31.2, great race.",
       "Box done. Last lap 1:31.2, great race.", false, true},
      {kLapTime, "green", race, "Box done. Your time 1:31", "Box done. Your time 1:31", false,
       true},
      // A clause has no end mark, so its time at the end is none either.
      {kLapTime, "green", race, "Box done. Your time 1:31.", "Box done. Your time 1:31.", false,
       true},
      {kLapTime, "green", race, "Box done. Your time 1:31.4.", "Box done.", false, true},
      {kLapTime, "green", race, "Box done. Last lap 1:31.2.", "Box done. Last lap 1:31.2."},
      {kLapTime, "green", practice, "Box done. Last lap 1:31.2.", "Box done. Last lap 1:31.2.",
       false, true},
      {kLapTime, "green", race, "Box feito. Melhor volta!", "Box feito.", true, true},
      {kPraiseUnderAttack,
       "green",
       {{"gap_behind", "0,8"}},
       "Nice move! Keep the door shut.",
       "Keep the door shut."},
      {kPraiseUnderAttack,
       "green",
       {{"gap_behind", "1.0"}},
       "Nice move! Keep the door shut.",
       "Nice move! Keep the door shut."},
      {kPraiseUnderAttack, "green", {}, "Nice move!", "Nice move!"},
      {kPraiseUnderAttack, "green", {{"gap_behind", "0.4"}}, "Nice move!", std::nullopt},
      {kPraiseUnderAttack,
       "green",
       {{"gap_behind", "0.4"}},
       "Boa manobra! Fecha a porta.",
       "Fecha a porta.",
       true},
  };
  for (const MomentRow& row : rows) expect_row(row);
}

TEST(moment_rules, the_final_check_rules_follow_the_moment) {
  // Just past the edge: the attack rule lets an attack stand at a gap of 1.5 and cuts it at 1.6.
  const Facts far{{"gap_ahead", "1.6"}};
  const Facts closed{{"caution_pits", "closed"}};
  const Facts open{{"caution_pits", "open"}};
  const Facts last_lap{{"caution", "last_lap"}};
  const Facts let_by{{"let_by", "Ana Rossi"}};
  // Two clauses, so a cut leaves "Tyres are good." behind. "Attack now" in the rows is a single
  // clause, which leaves nothing and turns the cut into a drop.
  const std::string_view attack = "Attack him into turn 1, tyres are good";
  // An attack needs a readable gap: with the fact missing or "--" it is cut as if the car were too
  // far. The pits rule is the other way round: without the fact the line stays, and with it the
  // rule cuts claims against either state, so "Pits are closed" goes when they are open. The trend
  // rule still cuts on the last caution lap, where the restart rule stops. Repair words of one
  // language are caught in the other. A let-by call holds defend calls back at 9.9 seconds and no
  // longer at 10.
  const MomentRow rows[] = {
      {kAttack, "green", {{"gap_ahead", "1.5"}}, attack, attack},
      {kAttack, "green", far, attack, "Tyres are good."},
      {kAttack, "green", {}, attack, "Tyres are good."},
      {kAttack, "green", {{"gap_ahead", "--"}}, attack, "Tyres are good."},
      {kAttack, "green", far, "Send it at the hairpin, tyres are good", "Tyres are good."},
      {kAttack, "green", far, "Attack now", std::nullopt},
      {kAttack, "green", far, "Ataca ele, pneus bons", "Pneus bons.", true},
      {kPits, "green", closed, "Box this lap, pits open now", std::nullopt},
      {kPits, "green", closed, "Stay out, pits are closed", "Stay out, pits are closed"},
      {kPits, "green", closed, "Box, box", "Box, box"},  // a phrase with ", " never matches
      {kPits, "green", open, "Pits are closed, stay out", "Stay out."},
      {kPits, "green", {}, "Box this lap, pits open now", "Box this lap, pits open now"},
      {kPits, "green", closed, "Box agora, pneus frios", "Pneus frios.", true},
      {kTrend, kYellow, last_lap, "He's catching you, stay calm", "Stay calm."},
      {kTrend, "green", {}, "He's catching you, stay calm", "He's catching you, stay calm"},
      {kTrend, kYellow, {}, "Tá chegando, calma", "Calma.", true},
      {kRepair, "green", {}, "Repairing, aguenta firme", "Aguenta firme.", true},
      {kRepair, "green", {}, "Reparando now, hold on", "Hold on."},
      {kRepair, "green", {}, "Reparando now, hold on", "Reparando now, hold on", false, true},
      {kRestart, kYellow, {}, "Clean restart, stay close", "Stay close."},
      {kRestart, kYellow, {}, "Green flag next lap.", std::nullopt},
      {kRestart, kYellow, last_lap, "Clean restart, stay close", "Clean restart, stay close"},
      {kRestart, "green", {}, "Clean restart, stay close", "Clean restart, stay close"},
      {kDefend, "green", let_by, "You'll recover the time, let him by", "Let him by.", false, false,
       kMomentNow - 9.9},
      {kDefend, "green", let_by, "You'll recover the time, let him by",
       "You'll recover the time, let him by", false, false, kMomentNow - 10},
      {kDefend,
       "green",
       {},
       "Defend, let him by",
       "Defend, let him by",
       false,
       false,
       kMomentNow - 1},
      {kDefend, "green", let_by, "Defend, let him by", "Defend, let him by"},
      {kDefend, "green", let_by, "Fecha a porta, deixa passar", "Deixa passar.", true, false,
       kMomentNow - 1},
  };
  for (const MomentRow& row : rows) expect_row(row);
}

// Uses moments in which the rules would otherwise cut or drop, so an unchanged line shows the
// switch or the tag at work. Each switch object sits in its own block and is destroyed before the
// next case starts.
TEST(moment_rules, switches_and_rule_tags_leave_the_line_whole) {
  const Facts far{{"gap_ahead", "3.0"}};
  {
    const InstalledSwitches off{{"s3.attack_moves", false}};
    expect_row({kAttack, "green", far, "Send it at the hairpin, tyres are good",
                "Send it at the hairpin, tyres are good"});
  }
  {
    // One switch covers two rules here: the gap trend and the repair claim both stay with it off.
    const InstalledSwitches off{{"s3.phase_claims", false}};
    expect_row(
        {kTrend, kYellow, {}, "He's catching you, stay calm", "He's catching you, stay calm"});
    expect_row({kRepair, "green", {}, "Repairing, hold on", "Repairing, hold on"});
  }
  // Tags are handed to a run through `rules_off`, unlike the installed switches. The address of
  // this vector goes into the input, so it has to live as long as the calls that use it.
  const std::vector<std::string> tags_off{"attack_far", "caution_fight"};
  expect_row({kAttack, "green", far, "Attack now", "Attack now"}, &tags_off);
  expect_row({kPits, "green", {{"caution_pits", "closed"}}, "Box now", "Box now"}, &tags_off);
  expect_row({kRestart, kYellow, {}, "Clean restart", "Clean restart"}, &tags_off);
  {
    // The let-by fact is set and the call is only one second old, well inside the ten seconds, so
    // nothing but the switch keeps "Defend" in the line.
    const InstalledSwitches off{{"s3.no_opposite_calls", false}};
    expect_row({kDefend,
                "green",
                {{"let_by", "x"}},
                "Defend, let him by",
                "Defend, let him by",
                false,
                false,
                kMomentNow - 1});
  }
}

TEST(moment_rules, an_answer_keeps_an_attack_its_race_maths_backs) {
  // The gap of 4.0 is far beyond the 1.5 an attack is allowed, so the gap itself can't be what
  // saves the line. That leaves the leader facts to back it.
  const Facts in_reach{{"leader_driver", "Ivo Dorvane"}, {"leader_place", "1"},
                       {"leader_gain", "0.3"},           {"leader_pace", "0.5"},
                       {"leader_quicker", "yes"},        {"gap_ahead", "4.0"}};
  const std::string_view line = "Attack the leader now, you have the pace";
  // Same rule, facts and line twice, with only the kind changed: as an "answer" the attack stays,
  // as the default "brain" it is cut down to "You have the pace."
  expect_row({kAttack, "green", in_reach, line, line, false, false, std::nullopt, "answer"});
  expect_row({kAttack, "green", in_reach, line, "You have the pace."});
}

// The views point at the names the rules hold, so the rules must outlive the returned list.
std::vector<std::string_view> names_of(std::span<const AdviceRule> rules) {
  std::vector<std::string_view> names;
  for (const AdviceRule& rule : rules) names.push_back(rule.name);
  return names;
}

// Compares complete lists, so a rule added, removed or moved in either table fails here. The order
// shows in results: it decides which rule's reason a dropped line is logged with, and what text
// later rules get.
TEST(moment_rules, the_tables_keep_the_callers_order) {
  EXPECT_EQ(names_of(advice_phase_rules()),
            (std::vector<std::string_view>{"gap_under_yellow", "lap_time_in_pit_lane",
                                           "praise_under_attack"}));
  EXPECT_EQ(names_of(advice_final_check_moment_rules()),
            (std::vector<std::string_view>{
                "attack_car_ahead_far", "box_with_pits_closed", "gap_trend_under_yellow",
                "repair_not_stopped", "restart_before_last_caution_lap", "defend_while_let_by"}));
}

TEST(moment_rules, in_the_final_check_the_first_drop_ends_the_run) {
  GuardState state = guard_state_new(false);
  // Two seconds old, so together with the `let_by` fact the defend rule is ready to cut. With a
  // gap of 2.4, closed pits and the yellow phase, the attack, pits, trend and restart rules are
  // ready too.
  state.faster_car_call_at = kMomentNow - 2;
  const Facts facts{{"gap_ahead", "2.4"}, {"caution_pits", "closed"}, {"let_by", "Ana Rossi"}};
  const AdviceRuleInput input{.facts = facts,
                              .state = state,
                              .now_s = kMomentNow,
                              .book = phrase_book_for(false),
                              .kind = "brain",
                              .phase = kYellow};
  // Clears the log first, so the entries compared afterwards belong to this line alone, and starts
  // a new run for each line.
  const auto check = [&](std::string line) {
    state.log.clear();
    AdviceRuleRun run{input};
    return advice_run_rules(advice_final_check_moment_rules(), run, state.log, std::move(line));
  };

  // The attack rule takes the one clause; the defend rule never sees it.
  const AdviceRunResult dropped = check("Attack and defend");
  EXPECT_FALSE(dropped.text);
  // ASSERT rather than EXPECT, because the next line reads through the pointer and must not run
  // when it is null.
  ASSERT_NE(dropped.dropped_by, nullptr);
  EXPECT_EQ(dropped.dropped_by->name, "attack_car_ahead_far");
  EXPECT_EQ(state.log,
            (std::vector<GuardLogEntry>{
                {"Attack and defend", "dropped: attack call, car ahead too far", kMomentNow}}));

  const AdviceRunResult cut = check(
      "Attack him, box this lap, he's catching you, clean restart, cover the inside, "
      "stay calm");
  EXPECT_EQ(cut.text, "Stay calm.");
  // Five entries from six rules: the repair rule sits between the trend and restart rules, finds
  // no repair words and logs nothing. From the second entry on, the logged line is the tidied text
  // of the cut before, hence the capital in "Box this lap" and the full stop after "calm".
  EXPECT_EQ(state.log,
            (std::vector<GuardLogEntry>{
                {"Attack him, box this lap, he's catching you, clean restart, cover the inside, "
                 "stay calm",
                 "attack call cut: car ahead too far", kMomentNow},
                {"Box this lap, he's catching you, clean restart, cover the inside, stay calm.",
                 "box call cut: the pits are closed", kMomentNow},
                {"He's catching you, clean restart, cover the inside, stay calm.",
                 "gap trend cut: full-course yellow", kMomentNow},
                {"Clean restart, cover the inside, stay calm.",
                 "restart cut: not the caution's last lap", kMomentNow},
                {"Cover the inside, stay calm.", "defend call cut: a faster car to let by",
                 kMomentNow}}));
}

TEST(moment_rules, in_the_phase_rules_each_rule_cuts_what_the_one_before_left) {
  GuardState state = guard_state_new(false);
  // Together with the race session this arms the lap-time rule. The yellow phase arms the gap rule
  // and the 0.5 gap behind arms the praise rule, so all three have something to cut.
  state.pit_stopped = true;
  const Facts facts{{"session_kind", "race"}, {"gap_behind", "0.5"}};
  const AdviceRuleInput input{.facts = facts,
                              .state = state,
                              .now_s = kMomentNow,
                              .book = phrase_book_for(false),
                              .kind = "brain",
                              .phase = kYellow};
  AdviceRuleRun run{input};
  // Traced through: the gap rule takes only the clause "He's 1.2 behind" and leaves "Box done.",
  // the lap-time rule takes the sentence with 1:31.2, and the praise rule takes "Nice move!". Each
  // logged line below is therefore the result of the cut above it.
  const AdviceRunResult result =
      advice_run_rules(advice_phase_rules(), run, state.log,
                       "He's 1.2 behind, box done. Last lap 1:31.2. Nice move! Stay in line.");
  EXPECT_EQ(result.text, "Box done. Stay in line.");
  EXPECT_EQ(
      state.log,
      (std::vector<GuardLogEntry>{
          {"He's 1.2 behind, box done. Last lap 1:31.2. Nice move! Stay in line.",
           "gap cut: under the yellow", kMomentNow},
          {"Box done. Last lap 1:31.2. Nice move! Stay in line.", "lap time cut: in the pit lane",
           kMomentNow},
          {"Box done. Nice move! Stay in line.", "praise cut: he is under attack", kMomentNow}}));
}

}  // namespace
}  // namespace wendivalo::engine

#include "engine/guard/advice/moment_rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/text/clause_filter.h"

namespace wendivalo::engine {
namespace {

constexpr double kNow = 200;
constexpr std::string_view kYellow = "full_course_yellow";

// One rule with its gate worked out the way its caller does, on the line as
// it reaches the rule.
struct RuleUnderTest {
  const LineCheckReasons& reasons;
  bool clause_mode;
  std::function<bool(const MomentInputs&, std::string_view line, std::string_view piece)> breaks;
};

const RuleUnderTest kGapYellow{
    kGapUnderYellow, true, [](const MomentInputs& in, std::string_view, std::string_view c) {
      return gap_under_yellow(in, full_course_yellow_before_last_lap(in.phase, in.facts), c);
    }};
const RuleUnderTest kLapTime{kLapTimeInPitLane, false,
                             [](const MomentInputs& in, std::string_view line, std::string_view s) {
                               return lap_time_in_pit_lane(
                                   in, lap_time_in_pit_lane_applies(in, line), s);
                             }};
const RuleUnderTest kPraise{
    kPraiseUnderAttack, true, [](const MomentInputs& in, std::string_view, std::string_view c) {
      return praise_under_attack(in, praise_under_attack_applies(in.facts), c);
    }};
const RuleUnderTest kAttack{kAttackTooFar, true,
                            [](const MomentInputs& in, std::string_view, std::string_view c) {
                              return attack_car_ahead_far(in, attack_too_far_applies(in.facts), c);
                            }};
const RuleUnderTest kPits{kBoxWithPitsClosed, true,
                          [](const MomentInputs& in, std::string_view, std::string_view c) {
                            return box_with_pits_closed(in, c);
                          }};
const RuleUnderTest kTrend{
    kGapTrendUnderYellow, true, [](const MomentInputs& in, std::string_view, std::string_view c) {
      return gap_trend_under_yellow(in, gap_trend_under_yellow_applies(in.phase), c);
    }};
const RuleUnderTest kRepair{
    kSaysRepairing, true, [](const MomentInputs& in, std::string_view, std::string_view c) {
      return repair_not_stopped(in, repair_not_stopped_applies(in.state), c);
    }};
const RuleUnderTest kRestart{kRestartBeforeLastCautionLap, true,
                             [](const MomentInputs& in, std::string_view, std::string_view c) {
                               return restart_before_last_caution_lap(
                                   in, full_course_yellow_before_last_lap(in.phase, in.facts), c);
                             }};
const RuleUnderTest kDefend{
    kDefendWhileLettingBy, true, [](const MomentInputs& in, std::string_view, std::string_view c) {
      return defend_while_let_by(in, defend_while_letting_by_applies(in.state, in.now_s, in.facts),
                                 c);
    }};

struct Row {
  const RuleUnderTest& rule;
  std::string_view phase;
  Facts facts;
  std::string_view line;
  std::optional<std::string_view> want;
  bool portuguese = false;
  bool stopped = false;
  std::optional<double> let_by_warned_at = std::nullopt;
  std::string_view kind = "brain";
};

// Unchanged when `want` is the line: nothing logged; else one entry with the
// line as handed in and the cut reason, or the drop reason when `want` is
// nothing.
void expect_row(const Row& row) {
  SCOPED_TRACE(std::string(row.rule.reasons.rule) + " | " + std::string(row.line));
  GuardState state = guard_state_new(row.portuguese);
  state.pit_stopped = row.stopped;
  state.faster_car_call_at = row.let_by_warned_at;
  const PhraseBook& book = phrase_book_for(row.portuguese);
  const MomentInputs in{state, kNow, row.facts, book, row.phase, row.kind};
  std::vector<GuardLogEntry> log;
  const std::optional<std::string> text = advice_clause_filter(
      log, kNow, std::string(row.line), row.rule.clause_mode ? &book : nullptr,
      [&](std::string_view piece) { return row.rule.breaks(in, row.line, piece); },
      row.rule.reasons.drop_reason, row.rule.reasons.cut_reason);
  EXPECT_EQ(text, row.want);
  std::vector<GuardLogEntry> want_log;
  if (!row.want)
    want_log.push_back({std::string(row.line), std::string(row.rule.reasons.drop_reason), kNow});
  else if (*row.want != row.line)
    want_log.push_back({std::string(row.line), std::string(row.rule.reasons.cut_reason), kNow});
  EXPECT_EQ(log, want_log);
}

TEST(moment_rules, the_phase_rules_cut_gaps_lap_times_and_praise) {
  const Facts drivers{{"drivers", "Tarvo Kesk"}};
  const Facts last_lap{{"caution", "last_lap"}};
  const Facts race{{"session_kind", "race"}};
  const Facts practice{{"session_kind", "practice"}};
  const Row rows[] = {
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
      {kLapTime, "green", race, "Box done. Last lap 1:31.2, nice.", "Box done.", false, true},
      {kLapTime, "green", race, "Box done. Last lap 1:31.2, great race.",
       "Box done. Last lap 1:31.2, great race.", false, true},
      {kLapTime, "green", race, "Box done. Your time 1:31", "Box done. Your time 1:31", false,
       true},
      {kLapTime, "green", race, "Box done. Your time 1:31.", "Box done.", false, true},
      {kLapTime, "green", race, "Box done. Last lap 1:31.2.", "Box done. Last lap 1:31.2."},
      {kLapTime, "green", practice, "Box done. Last lap 1:31.2.", "Box done. Last lap 1:31.2.",
       false, true},
      {kLapTime, "green", race, "Box feito. Melhor volta!", "Box feito.", true, true},
      {kPraise,
       "green",
       {{"gap_behind", "0,8"}},
       "Nice move! Keep the door shut.",
       "Keep the door shut."},
      {kPraise,
       "green",
       {{"gap_behind", "1.0"}},
       "Nice move! Keep the door shut.",
       "Nice move! Keep the door shut."},
      {kPraise, "green", {}, "Nice move!", "Nice move!"},
      {kPraise, "green", {{"gap_behind", "0.4"}}, "Nice move!", std::nullopt},
      {kPraise,
       "green",
       {{"gap_behind", "0.4"}},
       "Boa manobra! Fecha a porta.",
       "Fecha a porta.",
       true},
  };
  for (const Row& row : rows) expect_row(row);
}

TEST(moment_rules, the_final_check_rules_follow_the_moment) {
  const Facts far{{"gap_ahead", "1.6"}};
  const Facts closed{{"caution_pits", "closed"}};
  const Facts open{{"caution_pits", "open"}};
  const Facts last_lap{{"caution", "last_lap"}};
  const Facts let_by{{"let_by", "Ana Rossi"}};
  const std::string_view attack = "Attack him into turn 1, tyres are good";
  const Row rows[] = {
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
       kNow - 9.9},
      {kDefend, "green", let_by, "You'll recover the time, let him by",
       "You'll recover the time, let him by", false, false, kNow - 10},
      {kDefend, "green", {}, "Defend, let him by", "Defend, let him by", false, false, kNow - 1},
      {kDefend, "green", let_by, "Defend, let him by", "Defend, let him by"},
      {kDefend, "green", let_by, "Fecha a porta, deixa passar", "Deixa passar.", true, false,
       kNow - 1},
  };
  for (const Row& row : rows) expect_row(row);
}

TEST(moment_rules, switches_and_rule_tags_leave_the_line_whole) {
  const Facts far{{"gap_ahead", "3.0"}};
  {
    const InstalledSwitches off{{"s3.attack_moves", false}};
    expect_row({kAttack, "green", far, "Send it at the hairpin, tyres are good",
                "Send it at the hairpin, tyres are good"});
  }
  {
    const InstalledSwitches off{{"s3.phase_claims", false}};
    expect_row(
        {kTrend, kYellow, {}, "He's catching you, stay calm", "He's catching you, stay calm"});
    expect_row({kRepair, "green", {}, "Repairing, hold on", "Repairing, hold on"});
  }
  {
    const InstalledSwitches off{{"s3.no_opposite_calls", false}};
    expect_row({kDefend,
                "green",
                {{"let_by", "x"}},
                "Defend, let him by",
                "Defend, let him by",
                false,
                false,
                kNow - 1});
  }
}

TEST(moment_rules, an_answer_keeps_an_attack_its_race_maths_backs) {
  const Facts in_reach{{"leader_driver", "Ivo Dorvane"}, {"leader_place", "1"},
                       {"leader_gain", "0.3"},           {"leader_pace", "0.5"},
                       {"leader_quicker", "yes"},        {"gap_ahead", "4.0"}};
  const std::string_view line = "Attack the leader now, you have the pace";
  expect_row({kAttack, "green", in_reach, line, line, false, false, std::nullopt, "answer"});
  expect_row({kAttack, "green", in_reach, line, "You have the pace."});
}

}  // namespace
}  // namespace wendivalo::engine

#include "engine/guard/advice/final_check_sentence_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/advice/tests/advice_texts.h"

namespace wendivalo::engine {
namespace {

constexpr double kNow = 42;

struct RuleRow {
  std::string_view rule;
  Facts facts;
  std::string line;
  std::optional<std::string> want;  // nothing: dropped
  std::string_view reason{};        // empty: nothing logged
  bool portuguese = false;
  std::string_view kind = "brain";
  std::string_view phase = "green";
  const QueuedLine* queued = nullptr;
};

void expect_row(const RuleRow& row, GuardState state = guard_state_new(false),
                std::span<const AdviceRule> table = advice_final_check_sentence_rules()) {
  SCOPED_TRACE(std::string(row.rule) + ": " + row.line);
  const AdviceRule* rule = advice_rule_named(table, row.rule);
  ASSERT_NE(rule, nullptr);
  const AdviceRuleInput input{.facts = row.facts,
                              .state = state,
                              .now_s = kNow,
                              .book = phrase_book_for(row.portuguese),
                              .portuguese = row.portuguese,
                              .kind = row.kind,
                              .phase = row.phase,
                              .queued = row.queued};
  AdviceRuleRun run{input};
  std::vector<GuardLogEntry> log;
  EXPECT_EQ(advice_run_rule(*rule, run, log, row.line), row.want);
  std::vector<GuardLogEntry> want_log;
  if (!row.reason.empty()) want_log.push_back({row.line, std::string(row.reason), kNow});
  EXPECT_EQ(log, want_log);
}

TEST(advice_final_check_sentence_rules, each_rule_keeps_cuts_or_drops_with_its_reason) {
  const Facts pit{{"in_pit_lane", "yes"}};
  const Facts spots{{"passing_spots", "Turn 1\nTurn 8"}, {"next_spot", "Turn 1"}};
  const RuleRow rows[] = {
      {"pit_lane_box_call", pit, "Box this lap. Tyres look good.", "Tyres look good."},
      {"pit_lane_box_call", pit, "Box now!", std::nullopt, "dropped: already in the pit lane"},
      {"pit_lane_box_call", pit, "Box nessa volta!", std::nullopt,
       "dropped: already in the pit lane", true},
      {"pit_lane_box_call", {}, "Box now!", "Box now!"},
      // The box call is moved to the next lap first, unlogged.
      {"pit_lane_box_call", {{"pit_entry_passed", "yes"}}, "Box this lap.", "Box next lap."},
      // A passed pit entry keeps the next lap, flat tyre or not.
      {"pit_lane_box_call",
       {{"pit_entry_passed", "yes"}, {"tyre_flat", "fl"}},
       "Box this lap.",
       "Box next lap."},
      {"pit_lane_box_call",
       {{"pit_entry_passed", "yes"}, {"in_pit_lane", "yes"}},
       "Box this lap. Push.",
       "Push."},

      {"defend_needs_close_car",
       {{"gap_behind", "1,6"}},
       "Defend into turn one.",
       std::nullopt,
       "dropped: defend call, no car close behind"},
      {"defend_needs_close_car",
       {},
       "Defend into turn one. Fuel fine.",
       "Fuel fine.",
       "defend call cut: no car close behind"},
      {"defend_needs_close_car",
       {{"gap_behind", "1,4"}},
       "Defend into turn one.",
       "Defend into turn one."},
      {"defend_needs_close_car",
       {{"gap_behind", "1,4"}, {"clear_behind", "yes"}},
       "Gap closing, 0.8. Gap closing to the car ahead.",
       "Gap closing to the car ahead.",
       "defend call cut: no car close behind"},
      {"defend_needs_close_car",
       {{"gap_behind", "1,4"}, {"clear_behind", "yes"}},
       "Ele tá vindo.",
       std::nullopt,
       "dropped: defend call, no car close behind",
       true},

      {"fight_under_yellow",
       {},
       "Attack him, gap 0.9. Fuel is fine.",
       "Gap 0.9. Fuel is fine.",
       "fight call cut: under the yellow",
       false,
       "brain",
       "full_course_yellow"},
      {"fight_under_yellow",
       {},
       "Deixa passar.",
       std::nullopt,
       "dropped: fight call under the yellow",
       true,
       "brain",
       "full_course_yellow"},
      {"fight_under_yellow", {}, "Attack him, gap 0.9.", "Attack him, gap 0.9."},

      {"stale_passing_spot", spots, "Attack into Turn 8.", std::nullopt,
       "dropped: the corner it names is already behind"},
      {"stale_passing_spot", spots, "Attack into Turn 8. Fuel fine.", "Fuel fine.",
       "stale corner call cut"},
      {"stale_passing_spot", spots, "Attack into Turn 1.", "Attack into Turn 1."},

      {"unmeasured_corner",
       {},
       "You lose time in turn 5.",
       std::nullopt,
       "dropped: a corner claim where no corner is measured"},
      {"unmeasured_corner",
       {},
       "Perde tempo na curva 5. Força.",
       "Força.",
       "corner claim where no corner is measured cut",
       true},
      {"unmeasured_corner",
       {{"corner_3_loss", "0.4"}},
       "You lose time in turn 5.",
       "You lose time in turn 5."},

      {"box_without_reason", kRace, "Box this lap.", std::nullopt,
       "dropped: box call with no reason to box"},
      {"box_without_reason", kRace, "Box this lap. Push.", "Push.", "box call with no reason cut"},
      {"box_without_reason",
       {{"session_kind", "practice"}},
       "Box for the repair.",
       "Box for the repair."},
      {"box_without_reason",
       {{"session_kind", "race"}, {"repair_stay_out", "yes"}},
       "Box this lap.",
       "Box this lap.",
       {},
       false,
       "answer"},
      {"box_without_reason",
       {{"session_kind", "race"}, {"repair_stay_out", "yes"}},
       "Box this lap.",
       std::nullopt,
       "dropped: box call with no reason to box"},

      {"clause_once", {}, "Gap closing and closing.", "Gap closing."},
      {"clause_once",
       {},
       "Tá chegando, 0,8 atrás e tá chegando",
       "Tá chegando, 0,8 atrás.",
       {},
       true},
      {"clause_once", {}, "Push, push.", "Push, push."},

      {"attack_ahead_opening",
       {},
       "He's pulling away, attack at the hairpin.",
       "He's pulling away.",
       "attack call cut: car ahead pulling away"},
      {"attack_ahead_opening",
       {},
       "He's pulling away but attack.",
       "He's pulling away but attack."},  // nothing would be left: kept whole
      {"defend_behind_opening",
       {},
       "He's dropping back behind, defend the inside.",
       "He's dropping back behind.",
       "defend call cut: car behind dropping back"},
      {"defend_behind_opening",
       {},
       "He's dropping back behind, defend while he's dropping back.",
       "He's dropping back behind, defend while he's dropping back."},
  };
  for (const RuleRow& row : rows) expect_row(row);
}

TEST(advice_final_check_sentence_rules, switches_and_rule_tags_close_the_gates) {
  {
    const InstalledSwitches off{{"s3.clause_once", false}, {"s4.no_unmeasured_corners", false}};
    expect_row({"clause_once", {}, "Gap closing and closing.", "Gap closing and closing."});
    expect_row({"unmeasured_corner", {}, "You lose time in turn 5.", "You lose time in turn 5."});
  }
  const std::vector<std::string> off{"defend_far", "attack_opening"};
  const GuardState state = guard_state_new(false);
  const Facts none;
  const AdviceRuleInput input{.facts = none,
                              .state = state,
                              .now_s = kNow,
                              .book = phrase_book_for(false),
                              .rules_off = &off};
  const std::pair<std::string_view, std::string> lines[] = {
      {"defend_needs_close_car", "Defend the inside."},
      {"attack_ahead_opening", "He's pulling away, attack."}};
  for (const auto& [name, line] : lines) {
    AdviceRuleRun run{input};
    std::vector<GuardLogEntry> log;
    EXPECT_EQ(advice_run_rule(*advice_rule_named(advice_final_check_sentence_rules(), name), run,
                              log, line),
              line);
    EXPECT_TRUE(log.empty());
  }
}

TEST(advice_pit_call_mode, the_last_pit_call_while_it_still_holds) {
  GuardState state = guard_state_new(false);
  EXPECT_EQ(advice_pit_call_mode(state, kNow, {}, false), PitCallMode::none);
  state.pit_call_held = PitCallHeld{20, kCallBox, "", "-"};
  EXPECT_EQ(advice_pit_call_mode(state, 109.9, {}, false), PitCallMode::box);
  EXPECT_EQ(advice_pit_call_mode(state, 110, {}, false), PitCallMode::none);
  EXPECT_EQ(advice_pit_call_mode(state, kNow, {{"tyre_flat", "fl"}}, false), PitCallMode::none);
  EXPECT_EQ(advice_pit_call_mode(state, kNow, {{"damage_t", "30"}}, false), PitCallMode::none);
  EXPECT_EQ(advice_pit_call_mode(state, kNow, {{"damage_t", "10"}}, true), PitCallMode::box);
  state.pit_call_held = PitCallHeld{20, kCallStayOut, "sc", "-"};
  EXPECT_EQ(advice_pit_call_mode(state, kNow, {{"caution", "sc"}}, false), PitCallMode::stay_out);
  EXPECT_EQ(advice_pit_call_mode(state, kNow, {}, false), PitCallMode::none);  // another caution
  EXPECT_EQ(advice_pit_call_mode(state, kNow, {{"caution", "sc"}}, true), PitCallMode::none);
  {
    const InstalledSwitches off{{"s3.driver_stays", false}};
    EXPECT_EQ(advice_pit_call_mode(state, kNow, {{"caution", "sc"}}, true), PitCallMode::stay_out);
  }
  {
    const InstalledSwitches off{{"s3.flat_breaks_hold", false}};
    state.pit_call_held = PitCallHeld{20, kCallBox, "", "-"};
    EXPECT_EQ(advice_pit_call_mode(state, kNow, {{"tyre_flat", "fl"}}, false), PitCallMode::box);
  }
}

TEST(advice_final_check_sentence_rules, pit_call_contradiction_reads_the_held_call) {
  GuardState state = guard_state_new(false);
  expect_row({"pit_call_contradiction", {}, "Stay out. Push.", "Stay out. Push."}, state);
  state.pit_call_held = PitCallHeld{20, kCallBox, "", "-"};
  expect_row({"pit_call_contradiction",
              {},
              "Stay out. Push.",
              "Push.",
              "pit call contradicting the last one cut"},
             state);
  expect_row({"pit_call_contradiction",
              {},
              "Fica na pista.",
              std::nullopt,
              "dropped: contradicts the pit call just made",
              true},
             state);
  state.pit_call_held = PitCallHeld{20, kCallStayOut, "", "-"};
  expect_row({"pit_call_contradiction",
              {},
              "Box this lap.",
              std::nullopt,
              "dropped: contradicts the pit call just made"},
             state);
}

TEST(advice_final_check_sentence_rules, run_in_order_the_first_rule_takes_the_line) {
  const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (const AdviceRule& rule : advice_final_check_sentence_rules()) out.push_back(rule.name);
    return out;
  }();
  EXPECT_EQ(names, (std::vector<std::string_view>{
                       "pit_lane_box_call", "defend_needs_close_car", "fight_under_yellow",
                       "stale_passing_spot", "unmeasured_corner", "box_without_reason",
                       "pit_call_contradiction", "clause_once", "attack_ahead_opening",
                       "defend_behind_opening"}));

  Facts facts{{"session_kind", "race"}, {"in_pit_lane", "yes"}};
  facts["passing_spots"] = "Turn 1\nTurn 8";
  facts["next_spot"] = "Turn 1";
  const GuardState state = guard_state_new(false);
  const AdviceRuleInput input{
      .facts = facts, .state = state, .now_s = kNow, .book = phrase_book_for(false)};
  {
    // The pit-lane rule and the box-reason rule would both drop it.
    AdviceRuleRun run{input};
    std::vector<GuardLogEntry> log;
    const AdviceRunResult result =
        advice_run_rules(advice_final_check_sentence_rules(), run, log, "Box this lap.");
    EXPECT_EQ(result.text, std::nullopt);
    ASSERT_NE(result.dropped_by, nullptr);
    EXPECT_EQ(result.dropped_by->name, "pit_lane_box_call");
    EXPECT_EQ(
        log,
        (std::vector<GuardLogEntry>{{"Box this lap.", "dropped: already in the pit lane", kNow}}));
  }
  {
    // The defend rule and the stale-spot rule would both cut the first sentence.
    AdviceRuleRun run{input};
    std::vector<GuardLogEntry> log;
    const AdviceRunResult result =
        advice_run_rules(advice_final_check_sentence_rules(), run, log,
                         "Defend into Turn 8. Attack into Turn 8. Push, push and push.");
    EXPECT_EQ(result.text, "Push, push and push.");
    EXPECT_EQ(log,
              (std::vector<GuardLogEntry>{
                  {"Defend into Turn 8. Attack into Turn 8. Push, push and push.",
                   "defend call cut: no car close behind", kNow},
                  {"Attack into Turn 8. Push, push and push.", "stale corner call cut", kNow}}));
  }
}

TEST(advice_final_check_sentence_filters, each_filter_keeps_cuts_or_drops_with_its_reason) {
  GuardState state = guard_state_new(false);
  state.said.push_back({kNow - 100, "You OK?"});
  const Facts hairpin{{"corner_fixes", "Harbour Hairpin\t1\tbrake_later,exit"},
                      {"corners", "Harbour Hairpin (T1)"}};
  state.corner_tips.push_back(
      {"Harbour Hairpin", "Harbour Hairpin\t1\tbrake_later,exit", 0, 2});  // brake later
  const RuleRow rows[] = {
      {"check_in_once", {}, "You OK? Gap 1.2.", "Gap 1.2."},  // a shorter line goes unlogged
      {"check_in_once", {}, "All good?", std::nullopt, "dropped: already asked if OK"},
      {"check_in_once", {{"heavy_hit", "yes"}}, "All good?", "All good?"},  // 60 s after a hit
      {"corner_tips_once", hairpin, "Brake later into turn 1.", std::nullopt,
       "dropped: corner tip said enough"},
      {"corner_tips_once", hairpin, "Brake later into turn 1. Push.", "Push.",
       "corner tip said enough cut"},
      {"corner_tips_once",
       hairpin,
       "Brake later into turn 1.",
       "Brake later into turn 1.",
       {},
       false,
       "answer"},
      {"unfilled_placeholders",
       {},
       "Gap {gap_ahead}. Push.",
       "Push.",
       "cut: a fact is not available"},
      {"unfilled_placeholders",
       {},
       "Gap {gap_ahead}.",
       std::nullopt,
       "dropped: a fact is not available"},
      {"traffic_local", {}, "Let him by. Push.", "Push.", "traffic cut: the spotter's"},
      {"traffic_local", {}, "Blue flags.", std::nullopt, "dropped: traffic is the spotter's"},
      {"attack_after_incident", {{"incident", "yes"}}, "Attack him. Fuel fine.", "Fuel fine."},
      {"attack_after_incident",
       {{"incident", "yes"}},
       "Ataca ele.",
       std::nullopt,
       "dropped: attack call right after an incident",
       true},
      {"attack_after_incident", {}, "Attack him.", "Attack him."},
  };
  for (const RuleRow& row : rows) expect_row(row, state, advice_final_check_sentence_filters());
  state.said.front().t_s = kNow - 180;
  expect_row({"check_in_once", {}, "All good?", "All good?"}, state,
             advice_final_check_sentence_filters());
}

TEST(advice_final_check_sentence_filters, a_cars_act_is_held_to_the_picked_lines_subjects) {
  const Facts ahead{{"driver_ahead", "Ana Souza"}};
  const Facts pitting{{"driver_ahead", "Ana Souza"}, {"pitting", "Ana Souza"}};
  QueuedLine brain;
  brain.kind = "brain";
  QueuedLine clip = brain;
  clip.clip = "souza.ogg";
  constexpr std::string_view kCut =
      "cut: a sentence about a car's act that is not true of that car now";
  const RuleRow rows[] = {
      {"stale_subject", ahead, "Souza is pitting. Keep it tidy.", "Keep it tidy.", kCut},
      {"stale_subject", ahead, "Souza is pitting.", std::nullopt,
       "dropped: the car it is about is not the one there now"},
      {"stale_subject", pitting, "Souza is pitting. Keep it tidy.",
       "Souza is pitting. Keep it tidy."},
  };
  for (RuleRow row : rows) {
    row.queued = &brain;
    expect_row(row, guard_state_new(false), advice_final_check_sentence_filters());
  }
  // Without the picked line, with a clip, or for an answer the rule stays out.
  RuleRow row{"stale_subject", ahead, "Souza is pitting.", "Souza is pitting."};
  expect_row(row, guard_state_new(false), advice_final_check_sentence_filters());
  row.queued = &clip;
  expect_row(row, guard_state_new(false), advice_final_check_sentence_filters());
  row.queued = &brain;
  row.kind = "answer";
  expect_row(row, guard_state_new(false), advice_final_check_sentence_filters());
}

TEST(advice_final_check_sentence_filters, an_attack_call_needs_a_closing_gap) {
  const Facts opening{{"trend_ahead", "opening"}};
  const Facts closing{{"trend_ahead", "closing"}};
  const Facts spot{{"next_spot", "Harbour Hairpin"}};
  constexpr std::string_view kCut = "attack call cut: no closing gap";
  const RuleRow rows[] = {
      {"attack_without_evidence", opening, "Attack him, fuel is fine.", "Fuel is fine.", kCut},
      {"attack_without_evidence", closing, "Attack him, fuel is fine.",
       "Attack him, fuel is fine."},
      // No live trend: a passing spot named is the evidence.
      {"attack_without_evidence", {}, "Attack him, fuel is fine.", "Fuel is fine.", kCut},
      {"attack_without_evidence", spot, "Attack him into the Harbour Hairpin, fuel is fine.",
       "Attack him into the Harbour Hairpin, fuel is fine."},
      // With every clause gone the line stays as it was.
      {"attack_without_evidence", opening, "Attack him!", "Attack him!"},
      {"attack_without_evidence",
       opening,
       "Attack him, fuel is fine.",
       "Attack him, fuel is fine.",
       {},
       false,
       "answer"},
  };
  for (const RuleRow& row : rows)
    expect_row(row, guard_state_new(false), advice_final_check_sentence_filters());
}

TEST(advice_final_check_sentence_filters, a_place_just_heard_goes_from_the_picked_line) {
  const InstalledSwitches on{{"s3.pass_once", true}};
  GuardState state = guard_state_new(false);
  state.place_heard = TimedText{kNow - 5, "4"};
  const AdviceRule* rule =
      advice_rule_named(advice_final_check_sentence_filters(), "position_heard");
  ASSERT_NE(rule, nullptr);
  const Facts facts{{"class_place", "4"}};
  auto run_on = [&](const QueuedLine* queued, std::string text) {
    const AdviceRuleInput input{.facts = facts,
                                .state = state,
                                .now_s = kNow,
                                .book = phrase_book_for(false),
                                .kind = "fallback",
                                .queued = queued};
    AdviceRuleRun run{input};
    std::vector<GuardLogEntry> log;
    std::optional<std::string> out = advice_run_rule(*rule, run, log, std::move(text));
    return std::pair{out, log};
  };
  QueuedLine line;
  line.text = "P4. Up to P4 now, nice! Fuel fine.";
  line.place_said = "4";
  line.made_at = kNow - 1;
  EXPECT_EQ(run_on(&line, line.text).first, "Fuel fine.");
  EXPECT_EQ(run_on(&line, "P4.").second,
            (std::vector<GuardLogEntry>{{"P4.", "dropped: position already heard", kNow}}));
  // No picked line, or one that says another place: the gate stays shut.
  EXPECT_EQ(run_on(nullptr, "P4.").first, "P4.");
  line.place_said = "5";
  EXPECT_EQ(run_on(&line, "P4.").first, "P4.");
  // A line speaking through the placeholder says the live place.
  QueuedLine live;
  live.text = "P{class_place}.";
  live.kind = "brain";
  EXPECT_FALSE(run_on(&live, "P4.").first);
}

bool driver_stays_for_test(AdviceRuleRun& run) { return run.input.facts.contains("stays"); }

TEST(advice_box_call_already_made_rule, box_calls_go_while_the_driver_stays_out) {
  constexpr AdviceRule rule = advice_box_call_already_made_rule(driver_stays_for_test);
  const RuleRow rows[] = {
      {"box_call_already_made",
       {{"stays", "1"}},
       "Box next lap if it rains. Push.",
       "Push.",
       "box call already made cut"},
      {"box_call_already_made",
       {{"stays", "1"}},
       "Box this lap.",
       std::nullopt,
       "dropped: the box call for this damage was already made"},
      {"box_call_already_made",
       {{"stays", "1"}},
       "Box this lap.",
       "Box this lap.",
       {},
       false,
       "answer"},
      {"box_call_already_made", {}, "Box this lap.", "Box this lap."},
  };
  for (const RuleRow& row : rows) expect_row(row, guard_state_new(false), {&rule, 1});
}

TEST(advice_final_check_sentence_filters, repeated_advice_reads_the_picked_line) {
  GuardState state = guard_state_new(false);
  state.said.push_back({kNow - 30, "Brake later into turn one."});
  const AdviceRule* rule =
      advice_rule_named(advice_final_check_sentence_filters(), "repeated_advice");
  ASSERT_NE(rule, nullptr);
  struct LineRow {
    std::string line;
    std::string_view kind;
    std::optional<std::string> why;
    bool urgent;
    std::optional<std::string> want;
    std::string_view reason;
  };
  const std::string brake = "Brake later into turn one, push.";
  const LineRow rows[] = {
      {brake, "brain", std::nullopt, false, std::nullopt, "dropped: same advice just given"},
      {brake, "brain", std::nullopt, true, "Push.", "repeated advice cut"},  // touch kept
      {"Brake later into turn one. Fuel is fine for the end.", "brain", std::nullopt, false,
       "Fuel is fine for the end.", "repeated advice cut"},
      {brake, "brain", "rule: penalty_owed", false, brake, {}},
      {brake, "answer", std::nullopt, false, brake, {}},
      {"Fuel is fine for the end.", "brain", std::nullopt, false, "Fuel is fine for the end.", {}},
  };
  for (const LineRow& row : rows) {
    SCOPED_TRACE(row.line);
    QueuedLine queued;
    queued.text = row.line;
    queued.why = row.why;
    queued.kind = row.kind;
    queued.urgent = row.urgent;
    const Facts facts;
    const AdviceRuleInput input{.facts = facts,
                                .state = state,
                                .now_s = kNow,
                                .book = phrase_book_for(false),
                                .kind = row.kind,
                                .queued = &queued};
    AdviceRuleRun run{input};
    std::vector<GuardLogEntry> log;
    EXPECT_EQ(advice_run_rule(*rule, run, log, row.line), row.want);
    std::vector<GuardLogEntry> want_log;
    if (!row.reason.empty()) want_log.push_back({row.line, std::string(row.reason), kNow});
    EXPECT_EQ(log, want_log);
  }
}

}  // namespace
}  // namespace wendivalo::engine

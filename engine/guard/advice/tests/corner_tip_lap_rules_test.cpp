/*
 * Checks the line rules that hold lap, place, corner, throttle and rival-stop claims to the facts
 * and the guard state. Most tests loop over rows of rule name, facts, line, wanted text, wanted
 * reason and language, and pass each to the shared case checker with the line rule table. Some
 * cases add a guard state of their own, because the end of the race and a disqualification are
 * flags there and not facts. One test also calls its rule function directly, with the flagged
 * sentences filled in by hand. Rows with a line that must stay mark where each rule stops, so a
 * rule made wider fails here as surely as one made narrower.
 */
#include "engine/guard/advice/corner_tip_lap_rules.h"

#include <gtest/gtest.h>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/advice/advice_clause_rules.h"
#include "engine/guard/advice/tests/advice_rule_cases.h"

namespace wendivalo::engine {
namespace {

// Wordings that several rows expect. They have to match the reasons in the rule tables, so a
// reason reworded there must be reworded here too.
constexpr std::string_view kOutLapDrop = "dropped: an out-lap called on another lap";
constexpr std::string_view kBoxDrop = "dropped: a box call on the last lap";
constexpr std::string_view kPlaceCut = "place cut: means nothing here";

// A missing lap_kind leaves the line alone, since nothing contradicts the call. The kind has to be
// "out" exactly: "outlap" counts as another lap and the sentence goes. The hyphenated "Out-lap"
// and the Portuguese "Volta de saída" are caught like the plain words.
TEST(out_lap_on_another_lap, goes_on_any_lap_kind_but_out) {
  for (const AdviceRuleCase& row : {
           AdviceRuleCase{"out_lap_on_another_lap", {}, "Out lap now, push", "Out lap now, push"},
           AdviceRuleCase{"out_lap_on_another_lap",
                          {{"lap_kind", "out"}},
                          "Out lap now, push",
                          "Out lap now, push"},
           AdviceRuleCase{"out_lap_on_another_lap",
                          {{"lap_kind", "flying"}},
                          "Out lap now, push",
                          std::nullopt,
                          kOutLapDrop},
           AdviceRuleCase{"out_lap_on_another_lap",
                          {{"lap_kind", "outlap"}},
                          "Good lap. Out-lap next.",
                          "Good lap.",
                          "out-lap cut: not one"},
           AdviceRuleCase{"out_lap_on_another_lap",
                          {{"lap_kind", "in"}},
                          "Volta de saída, aquece os pneus.",
                          std::nullopt,
                          kOutLapDrop,
                          true},
       })
    expect_advice_rule_case(advice_line_rules(), row);
}

// Once the leader has the flag, a call for this lap or the next one goes, and so does one that
// names no lap, as in "Vem pro box, vem."
TEST(box_call_on_last_lap, box_calls_go_once_the_leader_has_the_flag) {
  const Facts flag{{"leader_flag", ""}};
  // "Box na próxima." is run without the Portuguese mark and "Box next lap." with it, because a
  // box call has to be caught in either language whichever one the line is marked as.
  for (const AdviceRuleCase& row : {
           AdviceRuleCase{"box_call_on_last_lap", {}, "Box next lap.", "Box next lap."},
           AdviceRuleCase{"box_call_on_last_lap", flag, "Box next lap.", std::nullopt, kBoxDrop},
           AdviceRuleCase{"box_call_on_last_lap", flag, "Box na próxima.", std::nullopt, kBoxDrop},
           AdviceRuleCase{"box_call_on_last_lap", flag, "Box next lap.", std::nullopt, kBoxDrop,
                          true},
           AdviceRuleCase{"box_call_on_last_lap", flag, "Vem pro box, vem.", std::nullopt, kBoxDrop,
                          true},
           AdviceRuleCase{"box_call_on_last_lap", flag, "Push! Box this lap.", "Push!",
                          "box call cut: the last lap"},
       })
    expect_advice_rule_case(advice_line_rules(), row);
  // The end of the race kept in the guard state is enough by itself: the facts are empty here, and
  // the same line with the same empty facts stood in the first row.
  GuardState chequered = guard_state_new(false);
  chequered.race_over = true;
  expect_advice_rule_case(advice_line_rules(),
                          {"box_call_on_last_lap", {}, "Box next lap.", std::nullopt, kBoxDrop},
                          chequered);
}

// This rule works on clauses, not whole sentences. "You're {class_place}, keep pushing." loses its
// first clause, and the rest gets a capital letter: "Keep pushing." A semicolon divides clauses
// too, and a missing full stop is added. When the place is all the line says, as in
// "P{class_place}.", the line is dropped.
TEST(place_meaning_nothing, place_clauses_go_where_a_place_means_nothing) {
  const std::string line = "You're {class_place}, keep pushing.";
  // In practice a place goes. In qualifying it goes until there is a best_lap, and with "1:32.1"
  // set the line stays whole. A race or an unknown session keeps it.
  for (const AdviceRuleCase& row : {
           AdviceRuleCase{"place_meaning_nothing",
                          {{"session_kind", "practice"}},
                          line,
                          "Keep pushing.",
                          kPlaceCut},
           AdviceRuleCase{"place_meaning_nothing",
                          {{"session_kind", "qualifying"}},
                          line,
                          "Keep pushing.",
                          kPlaceCut},
           AdviceRuleCase{"place_meaning_nothing",
                          {{"session_kind", "qualifying"}, {"best_lap", "1:32.1"}},
                          line,
                          line},
           AdviceRuleCase{"place_meaning_nothing", {{"session_kind", "race"}}, line, line},
           AdviceRuleCase{"place_meaning_nothing", {}, line, line},
           AdviceRuleCase{"place_meaning_nothing",
                          {{"session_kind", "practice"}},
                          "Boa posição; segue assim",
                          "Segue assim.",
                          kPlaceCut,
                          true},
           AdviceRuleCase{"place_meaning_nothing",
                          {{"session_kind", "practice"}},
                          "P{class_place}.",
                          std::nullopt,
                          "dropped: a place that means nothing here"},
       })
    expect_advice_rule_case(advice_line_rules(), row);
  // A disqualification outranks the session: the clause goes in a race and with no facts at all,
  // both of which kept it above.
  GuardState disqualified = guard_state_new(false);
  disqualified.disqualified_seen = true;
  for (const Facts& facts : {Facts{}, Facts{{"session_kind", "race"}}})
    expect_advice_rule_case(advice_line_rules(),
                            {"place_meaning_nothing", facts, line, "Keep pushing.", kPlaceCut},
                            disqualified);
}

// The finding for Harbour Hairpin is brake_later, so "brake earlier" there goes and "brake later"
// stays. The colon and the comma don't split the tip: it goes as one sentence, with "on your
// marker" included.
TEST(corner_fix_not_the_finding, a_sentence_the_finding_flags_goes_byte_for_byte) {
  const Facts facts{{"corner_fixes", "Harbour Hairpin\t1\tbrake_later"}};
  expect_advice_rule_case(advice_line_rules(),
                          {"corner_fix_not_the_finding", facts,
                           "Good lap. Harbour Hairpin: brake earlier, on your marker.", "Good lap.",
                           "corner tip cut: not the finding's fix"});
  // The same tip without "Good lap." in front leaves nothing to say, so the line is dropped and
  // the reason changes with it.
  expect_advice_rule_case(
      advice_line_rules(),
      {"corner_fix_not_the_finding", facts, "Harbour Hairpin: brake earlier, on your marker.",
       std::nullopt, "dropped: a corner fix the finding doesn't give"});
  expect_advice_rule_case(advice_line_rules(),
                          {"corner_fix_not_the_finding", facts, "Harbour Hairpin: brake later.",
                           "Harbour Hairpin: brake later."});
  // A piece one character off a flagged sentence stays.
  const GuardState state = guard_state_new(false);
  // The rule function is called directly from here on, since the case checker takes only lines and
  // facts and can't set the flagged sentences.
  const AdviceRuleInput input{.facts = facts, .state = state, .book = phrase_book_for(false)};
  AdviceRuleRun run{input};
  // "Brake later." agrees with the finding, so a true answer can come only from this list. Each
  // piece is given as written and in lower case, and an exclamation mark in place of the full stop
  // is enough to miss.
  run.corner_advice_flags = {"Brake later."};
  EXPECT_TRUE(corner_fix_not_the_finding(run, {"Brake later.", "brake later."}));
  EXPECT_FALSE(corner_fix_not_the_finding(run, {"Brake later!", "brake later!"}));
}

// Time lost has to come with something to do about it: "brake later" keeps the line, and so does a
// box call. A denial ("isn't costing you"), a rival's lost time and a lost position are not tips
// about the driver's own time, so they stay.
TEST(corner_tip_without_fix, time_lost_at_a_corner_needs_its_fix) {
  constexpr std::string_view drop = "dropped: corner tip without the fix";
  // The corner names are one to a line. The rule needs them to know a corner by name: "Slower at
  // Harbour Hairpin." goes with this list and stays without it. The drivers entry gives Brandt's
  // name for the row about his lost time.
  const Facts facts{{"corners", "T3\nHarbour Hairpin"}, {"drivers", "Kai Brandt"}};
  for (const AdviceRuleCase& row : {
           AdviceRuleCase{"corner_tip_without_fix", facts, "{corner_loss} and {corner_delta}.",
                          "{corner_loss} and {corner_delta}."},
           AdviceRuleCase{"corner_tip_without_fix", facts, "You lose {corner_loss} there.",
                          std::nullopt, drop},
           AdviceRuleCase{"corner_tip_without_fix", facts,
                          "You lose {corner_loss} there, brake later.",
                          "You lose {corner_loss} there, brake later."},
           AdviceRuleCase{"corner_tip_without_fix", facts, "{corner_loss} there, box this lap.",
                          "{corner_loss} there, box this lap."},
           AdviceRuleCase{"corner_tip_without_fix", facts, "Turn 3 isn't costing you anything.",
                          "Turn 3 isn't costing you anything."},
           AdviceRuleCase{"corner_tip_without_fix", facts, "Brandt is losing time in sector two.",
                          "Brandt is losing time in sector two."},
           AdviceRuleCase{"corner_tip_without_fix", facts,
                          "Good lap. You're losing time in sector two.", "Good lap.",
                          "corner tip cut: without the fix"},
           AdviceRuleCase{"corner_tip_without_fix", facts, "Harbour Hairpin costs you.",
                          std::nullopt, drop},
           AdviceRuleCase{"corner_tip_without_fix", facts, "Harbour Hairpin cost you a position.",
                          "Harbour Hairpin cost you a position."},
           AdviceRuleCase{"corner_tip_without_fix", facts, "Slower at Harbour Hairpin.",
                          std::nullopt, drop},
           AdviceRuleCase{"corner_tip_without_fix",
                          {},
                          "Slower at Harbour Hairpin.",
                          "Slower at Harbour Hairpin."},
           AdviceRuleCase{"corner_tip_without_fix", facts, "Você perde tempo na curva 3.",
                          std::nullopt, drop, true},
           AdviceRuleCase{"corner_tip_without_fix",
                          facts,
                          "Você perde tempo na curva 3, freia mais tarde.",
                          "Você perde tempo na curva 3, freia mais tarde.",
                          {},
                          true},
       })
    expect_advice_rule_case(advice_line_rules(), row);
}

// Two things back a stop: stop_next naming the car, or its energy running out before the flag.
// Knowing the car merely from the drivers list backs nothing.
TEST(rival_stop_not_backed, a_stop_stands_only_for_a_car_the_facts_back) {
  constexpr std::string_view drop = "dropped: a rival's stop the facts don't back";
  // Energy for 3 laps with 5 left falls short, so this car must stop and the claim stands.
  const Facts short_ahead{
      {"driver_ahead", "Kai Brandt"}, {"energy_laps_ahead", "3"}, {"laps_left", "5"}};
  // Energy for 6 laps with 5 left reaches the flag, so the same claim about the same car is cut.
  const Facts enough_ahead{
      {"driver_ahead", "Kai Brandt"}, {"energy_laps_ahead", "6"}, {"laps_left", "5"}};
  for (const AdviceRuleCase& row : {
           AdviceRuleCase{"rival_stop_not_backed",
                          {{"stop_next", "Kai Brandt"}},
                          "Brandt has to pit.",
                          "Brandt has to pit."},
           AdviceRuleCase{"rival_stop_not_backed",
                          {{"drivers", "Kai Brandt"}},
                          "Brandt has to pit.",
                          std::nullopt,
                          drop},
           AdviceRuleCase{"rival_stop_not_backed", short_ahead, "{driver_ahead} must stop.",
                          "{driver_ahead} must stop."},
           // Energy that lasts to the flag backs no stop.
           AdviceRuleCase{"rival_stop_not_backed", enough_ahead, "Push. {driver_ahead} must stop.",
                          "Push.", "stop claim cut: not in the facts"},
           AdviceRuleCase{"rival_stop_not_backed",
                          {{"driver_behind", "Lee Jonas"}},
                          "{driver_behind} tem que parar.",
                          std::nullopt,
                          drop,
                          true},
           // A placeholder with no car behind it names nobody.
           AdviceRuleCase{"rival_stop_not_backed",
                          {},
                          "{driver_behind} tem que parar.",
                          "{driver_behind} tem que parar.",
                          {},
                          true},
           AdviceRuleCase{"rival_stop_not_backed", {}, "Keep it up.", "Keep it up."},
       })
    expect_advice_rule_case(advice_line_rules(), row);
}

// The rule needs both the {corner_delta} placeholder and the late throttle: "Throttle later."
// alone stays. Adding "throttle sooner" supplies the tip and saves the whole line.
TEST(throttle_tip_without_fix, a_late_throttle_delta_needs_a_tip) {
  constexpr std::string_view drop = "dropped: late on the throttle without the fix";
  for (const AdviceRuleCase& row : {
           AdviceRuleCase{"throttle_tip_without_fix",
                          {},
                          "{corner_delta}, on the throttle later.",
                          std::nullopt,
                          drop},
           AdviceRuleCase{"throttle_tip_without_fix",
                          {},
                          "{corner_delta}, throttle later, throttle sooner.",
                          "{corner_delta}, throttle later, throttle sooner."},
           AdviceRuleCase{"throttle_tip_without_fix", {}, "Throttle later.", "Throttle later."},
           AdviceRuleCase{"throttle_tip_without_fix",
                          {},
                          "Ok. {corner_delta}, acelera mais tarde.",
                          "Ok.",
                          "throttle tip cut: without the fix",
                          true},
       })
    expect_advice_rule_case(advice_line_rules(), row);
}

// A fight is a gap under one second on either side, so 1.0 exactly keeps the tip, and 0.5 behind
// is enough even with 3 ahead. A decimal comma is read as well, which makes "0,8" a fight, while
// "close" is no number and counts as none. "Defend now." stays in a fight because it carries no
// corner number.
TEST(corner_tip_in_fight, corner_numbers_go_while_a_car_is_within_a_second) {
  constexpr std::string_view drop = "dropped: corner tip in the middle of a fight";
  const std::string line = "You lose {corner_loss} there.";
  for (const AdviceRuleCase& row : {
           AdviceRuleCase{"corner_tip_in_fight", {{"gap_ahead", "0,8"}}, line, std::nullopt, drop},
           AdviceRuleCase{"corner_tip_in_fight", {{"gap_ahead", "1.0"}}, line, line},
           AdviceRuleCase{"corner_tip_in_fight", {{"gap_ahead", "close"}}, line, line},
           AdviceRuleCase{"corner_tip_in_fight",
                          {{"gap_ahead", "3"}, {"gap_behind", "0.5"}},
                          "Good lap. {corner_delta} in turn 3.",
                          "Good lap.",
                          "corner tip cut: in a fight"},
           AdviceRuleCase{
               "corner_tip_in_fight", {{"gap_ahead", "0.8"}}, "Defend now.", "Defend now."},
       })
    expect_advice_rule_case(advice_line_rules(), row);
  // The entry that turns the rule off is "tip_in_fight", not the rule's own name. With it in the
  // list, a gap of 0.8 no longer removes the line. The list is passed by pointer, so it has to be
  // a named variable that outlives the call.
  const std::vector<std::string> off{"tip_in_fight"};
  expect_advice_rule_case(advice_line_rules(),
                          {"corner_tip_in_fight", {{"gap_ahead", "0.8"}}, line, line},
                          guard_state_new(false), &off);
}

}  // namespace
}  // namespace wendivalo::engine

// The final check's sentence and fight rules as descriptors for the advice
// rule harness, in the order the final check runs them (with rules of its
// own in between): a box call in the pit lane, a defend call with nobody
// close behind (and a closing gap with nobody named ahead: one decision for
// both), fight calls under the yellow, a stale passing spot, a corner claim
// where none is measured, a box call with no reason, a pit call
// contradicting the last one, advice said twice in one sentence, and attack
// or defend calls while the gap opens.
//
//   const AdviceRule* rule = advice_rule_named(advice_final_check_sentence_rules(), "clause_once");
//   advice_run_rule(*rule, run, state.log, line);
#pragma once

#include <span>

#include "engine/guard/advice/advice_rule.h"
#include "engine/guard/advice/final_check_sentences.h"
#include "engine/guard/review/guard_state.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// The standing pit call a line is held against: a box call said less than
// 90 s ago, unless a flat tyre or later damage breaks it (with
// "s3.flat_breaks_hold"); none for an answer while "s3.driver_stays" is on;
// else the call said less than 90 s ago under the same `caution`, with no
// damage after it (and no flat tyre, with the flat exception armed).
PitCallMode advice_pit_call_mode(const GuardState& state, double now_s, const Facts& facts,
                                 bool answer);

// The box-call moves the final check makes just before the pit-lane rule:
// this lap to the next once `pit_entry_passed`, else the next lap to this
// one with `tyre_flat`.
std::string advice_box_lap_moves(std::string_view text, const Facts& facts);

// The rules' whole-line steps and gates.
std::string pit_lane_box_call(const AdviceRuleRun& run, std::string_view line);
std::string defend_needs_close_car(const AdviceRuleRun& run, std::string_view line);
bool fight_under_yellow_gate(AdviceRuleRun& run);
std::string fight_under_yellow(const AdviceRuleRun& run, std::string_view line);
std::string stale_passing_spot(const AdviceRuleRun& run, std::string_view line);
std::string unmeasured_corner(const AdviceRuleRun& run, std::string_view line);
bool box_without_reason_gate(AdviceRuleRun& run);
std::string box_without_reason(const AdviceRuleRun& run, std::string_view line);
std::string pit_call_contradiction(const AdviceRuleRun& run, std::string_view line);
std::string clause_once(const AdviceRuleRun& run, std::string_view line);
std::string attack_ahead_opening(const AdviceRuleRun& run, std::string_view line);
std::string defend_behind_opening(const AdviceRuleRun& run, std::string_view line);

constexpr AdviceRule whole_line_rule(std::string_view name, AdviceRuleMode mode,
                                     std::string_view rule_tag, std::string_view feature,
                                     AdviceRuleGate gate, std::string_view drop_reason,
                                     std::string_view cut_reason, AdviceRuleRewrite rewrite) {
  return AdviceRule{name, mode, rule_tag, feature, gate, nullptr, drop_reason, cut_reason, rewrite};
}

// The pit-lane rule logs only its drop; a cut line goes on unlogged.
inline constexpr AdviceRule kPitLaneBoxCall =
    whole_line_rule("pit_lane_box_call", AdviceRuleMode::sentence, {}, {}, nullptr,
                    "dropped: already in the pit lane", {}, pit_lane_box_call);
// Also the closing gap with nobody named ahead while nobody is close behind:
// the two are one decision, logged once.
inline constexpr AdviceRule kDefendNeedsCloseCar =
    whole_line_rule("defend_needs_close_car", AdviceRuleMode::sentence, "defend_far", {}, nullptr,
                    "dropped: defend call, no car close behind",
                    "defend call cut: no car close behind", defend_needs_close_car);
inline constexpr AdviceRule kFightUnderYellow = whole_line_rule(
    "fight_under_yellow", AdviceRuleMode::clause, "caution_fight", {}, fight_under_yellow_gate,
    "dropped: fight call under the yellow", "fight call cut: under the yellow", fight_under_yellow);
inline constexpr AdviceRule kStalePassingSpot = whole_line_rule(
    "stale_passing_spot", AdviceRuleMode::sentence, "stale_spot", {}, nullptr,
    "dropped: the corner it names is already behind", "stale corner call cut", stale_passing_spot);
inline constexpr AdviceRule kUnmeasuredCorner =
    whole_line_rule("unmeasured_corner", AdviceRuleMode::sentence, {}, "s4.no_unmeasured_corners",
                    nullptr, "dropped: a corner claim where no corner is measured",
                    "corner claim where no corner is measured cut", unmeasured_corner);
inline constexpr AdviceRule kBoxWithoutReason = whole_line_rule(
    "box_without_reason", AdviceRuleMode::sentence, "box_reason", {}, box_without_reason_gate,
    "dropped: box call with no reason to box", "box call with no reason cut", box_without_reason);
inline constexpr AdviceRule kPitCallContradiction =
    whole_line_rule("pit_call_contradiction", AdviceRuleMode::sentence, {}, {}, nullptr,
                    "dropped: contradicts the pit call just made",
                    "pit call contradicting the last one cut", pit_call_contradiction);
// Never empty, and its cut goes on unlogged.
inline constexpr AdviceRule kClauseOnce = whole_line_rule(
    "clause_once", AdviceRuleMode::clause, {}, "s3.clause_once", nullptr, {}, {}, clause_once);
// With every clause gone the line stays as it was.
inline constexpr AdviceRule kAttackAheadOpening =
    whole_line_rule("attack_ahead_opening", AdviceRuleMode::clause, "attack_opening", {}, nullptr,
                    {}, "attack call cut: car ahead pulling away", attack_ahead_opening);
inline constexpr AdviceRule kDefendBehindOpening =
    whole_line_rule("defend_behind_opening", AdviceRuleMode::clause, "attack_opening", {}, nullptr,
                    {}, "defend call cut: car behind dropping back", defend_behind_opening);

// In running order.
std::span<const AdviceRule> advice_final_check_sentence_rules();

// The sentence filters the final check and the line rules run at their own
// places, as descriptors: a corner tip said enough, advice just given, a
// second check on the driver, a placeholder the facts cannot fill, corner
// advice the finding no longer gives or a corner's number that is another corner's, traffic that
// is the spotter's, an attack call right after an incident, a car's act no
// longer true of that car, an attack call with no closing gap, and a place
// the driver just heard.
bool corner_tips_once_gate(AdviceRuleRun& run);
std::string corner_tips_once(const AdviceRuleRun& run, std::string_view line);
bool check_in_once_gate(AdviceRuleRun& run);
std::string check_in_once(const AdviceRuleRun& run, std::string_view line);
std::string unfilled_placeholders(const AdviceRuleRun& run, std::string_view line);
bool corner_finding_changed_gate(AdviceRuleRun& run);
std::string corner_finding_changed(const AdviceRuleRun& run, std::string_view line);
std::string corner_number_of_another(const AdviceRuleRun& run, std::string_view line);
bool traffic_local_gate(AdviceRuleRun& run);
std::string traffic_local(const AdviceRuleRun& run, std::string_view line);
bool attack_after_incident_gate(AdviceRuleRun& run);
std::string attack_after_incident(const AdviceRuleRun& run, std::string_view line);
bool position_heard_gate(AdviceRuleRun& run);
std::string position_heard(const AdviceRuleRun& run, std::string_view line);

inline constexpr AdviceRule kCornerTipsOnce = whole_line_rule(
    "corner_tips_once", AdviceRuleMode::sentence, {}, "nr.corner_tips_once", corner_tips_once_gate,
    "dropped: corner tip said enough", "corner tip said enough cut", corner_tips_once);
// A shorter line goes on unlogged.
inline constexpr AdviceRule kCheckInOnce =
    whole_line_rule("check_in_once", AdviceRuleMode::sentence, "check_in_once", {},
                    check_in_once_gate, "dropped: already asked if OK", {}, check_in_once);
inline constexpr AdviceRule kUnfilledPlaceholders = whole_line_rule(
    "unfilled_placeholders", AdviceRuleMode::sentence, {}, {}, nullptr,
    "dropped: a fact is not available", "cut: a fact is not available", unfilled_placeholders);
inline constexpr AdviceRule kCornerFindingChanged = whole_line_rule(
    "corner_finding_changed", AdviceRuleMode::sentence, {}, "nr.speak_recheck",
    corner_finding_changed_gate, "dropped: the corner's finding changed while it waited",
    "cut: the corner's finding changed while it waited", corner_finding_changed);
inline constexpr AdviceRule kCornerNumberOfAnother =
    whole_line_rule("corner_number_of_another", AdviceRuleMode::sentence, {}, {}, nullptr,
                    "dropped: a corner's number that is another corner's",
                    "corner's number cut: it is another corner's or the opposite of the finding",
                    corner_number_of_another);
inline constexpr AdviceRule kTrafficLocal = whole_line_rule(
    "traffic_local", AdviceRuleMode::sentence, "traffic_local", {}, traffic_local_gate,
    "dropped: traffic is the spotter's", "traffic cut: the spotter's", traffic_local);
// A shorter line goes on unlogged.
inline constexpr AdviceRule kAttackAfterIncident =
    whole_line_rule("attack_after_incident", AdviceRuleMode::sentence, "attack_after_incident", {},
                    attack_after_incident_gate, "dropped: attack call right after an incident", {},
                    attack_after_incident);

// Reads the picked line (`queued`): its subjects; answers and lines with a
// clip are left alone.
bool stale_subject_gate(AdviceRuleRun& run);
std::string stale_subject(const AdviceRuleRun& run, std::string_view line);
bool attack_without_evidence_gate(AdviceRuleRun& run);
std::string attack_without_evidence(const AdviceRuleRun& run, std::string_view line);

inline constexpr AdviceRule kStaleSubject = whole_line_rule(
    "stale_subject", AdviceRuleMode::sentence, {}, "pe.claim_subject", stale_subject_gate,
    "dropped: the car it is about is not the one there now",
    "cut: a sentence about a car's act that is not true of that car now", stale_subject);
// With every clause gone the line stays as it was.
inline constexpr AdviceRule kAttackWithoutEvidence = whole_line_rule(
    "attack_without_evidence", AdviceRuleMode::clause, {}, "nr3.attack_evidence",
    attack_without_evidence_gate, {}, "attack call cut: no closing gap", attack_without_evidence);

// The picked line (`queued`) says the place just heard: its bare place calls
// go, and soon after the place was heard its moves to that place. A shorter
// line goes on unlogged.
inline constexpr AdviceRule kPositionHeard =
    whole_line_rule("position_heard", AdviceRuleMode::sentence, "position_heard", {},
                    position_heard_gate, "dropped: position already heard", {}, position_heard);

// Advice the driver just heard, against the lines he heard: the picked line
// (`AdviceRuleInput::queued`) tells a penalty-owed line and an urgent one
// (which, with "nr3.touch_kept", loses only its repeated clauses). What the
// cut leaves of a corner's loss without its corner goes too.
std::string repeated_advice(const AdviceRuleRun& run, std::string_view line);
inline constexpr AdviceRule kRepeatedAdvice =
    whole_line_rule("repeated_advice", AdviceRuleMode::sentence, {}, {}, nullptr,
                    "dropped: same advice just given", "repeated advice cut", repeated_advice);

// The box call for this damage already made: box calls go from a line that
// is not an answer. The final check hands in its driver-stays test as the
// gate (guard_driver_stays_check on the run's state, line, facts and book).
std::string box_call_already_made(const AdviceRuleRun& run, std::string_view line);
constexpr AdviceRule advice_box_call_already_made_rule(AdviceRuleGate driver_stays) {
  return whole_line_rule("box_call_already_made", AdviceRuleMode::sentence, {}, {}, driver_stays,
                         "dropped: the box call for this damage was already made",
                         "box call already made cut", box_call_already_made);
}

// Looked up by name; each caller runs them where its own order puts them.
std::span<const AdviceRule> advice_final_check_sentence_filters();

}  // namespace wendivalo::engine

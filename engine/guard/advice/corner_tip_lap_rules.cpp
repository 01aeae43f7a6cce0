/*
 * Gates settle from the facts, or from the whole line, whether a rule applies, and the checks then
 * judge its pieces. Two gates also leave results in the run for their checks: the flagged
 * sentences, found anew for each line, and the corner-fix context, built once and kept. Those
 * checks must therefore not run before their gates.
 */
#include "engine/guard/advice/corner_tip_lap_rules.h"

#include <algorithm>

#include "engine/guard/claims/corners/corner_advice_check.h"
#include "engine/guard/claims/race/line_check_rules.h"
#include "engine/guard/claims/rivals/race_math_stops.h"
#include "engine/guard/review/line_rule_checks.h"
#include "engine/guard/text/phrase_match.h"

namespace wendivalo::engine {

bool out_lap_on_another_lap_gate(AdviceRuleRun& run) {
  const std::optional<std::string_view> kind = fact_text(run.input.facts, "lap_kind");
  // An unknown lap kind closes the gate, so the sentence stays.
  return kind && *kind != "out";
}

bool out_lap_on_another_lap(const AdviceRuleRun&, AdviceText piece) {
  return text_contains_any(piece.lower, kOutLapWords);
}

bool box_call_on_last_lap_gate(AdviceRuleRun& run) {
  return fact_present(run.input.facts, "leader_flag") || run.input.state.race_over;
}

bool box_call_on_last_lap(const AdviceRuleRun& run, AdviceText piece) {
  return text_contains_any(piece.lower, run.input.book.box_now) ||
         text_contains_any(piece.lower, kBoxNextLapWords);
}

bool place_meaning_nothing_gate(AdviceRuleRun& run) {
  const Facts& facts = run.input.facts;
  // With no facts at all, only a seen disqualification opens the gate.
  if (run.input.state.disqualified_seen || facts.empty()) return run.input.state.disqualified_seen;
  const std::optional<std::string_view> session = fact_text(facts, "session_kind");
  if (!session) return false;
  if (*session == "practice") return true;
  // Qualifying with a `best_lap` gives false, and so does a race, so place talk stays there.
  return *session == "qualifying" && !fact_present(facts, "best_lap");
}

bool place_meaning_nothing(const AdviceRuleRun&, AdviceText piece) {
  return guard_text_contains("{class_place}", piece.text) ||
         text_contains_any(piece.lower, kPositionWords);
}

bool corner_fix_not_the_finding_gate(AdviceRuleRun& run) {
  // A run may see several lines; flags left from an earlier one would cut sentences this line's
  // check didn't flag.
  run.corner_advice_flags.clear();
  for (CornerAdviceFlag& flag :
       claims_corner_advice_check(run.line, run.input.facts, run.input.portuguese))
    run.corner_advice_flags.push_back(std::move(flag.sentence));
  return !run.corner_advice_flags.empty();
}

bool corner_fix_not_the_finding(const AdviceRuleRun& run, AdviceText piece) {
  // An exact match is needed, so the flagged sentences must be split just as the filter splits its
  // pieces, end mark included.
  return std::find(run.corner_advice_flags.begin(), run.corner_advice_flags.end(), piece.text) !=
         run.corner_advice_flags.end();
}

bool corner_tip_without_fix_gate(AdviceRuleRun& run) {
  if (!run.corner_fix)
    run.corner_fix.emplace(corner_fix_context_new(run.input.book, advice_derived(run)));
  return true;
}

bool corner_tip_without_fix(const AdviceRuleRun& run, AdviceText piece) {
  // Dereferenced unchecked: the gate has filled `corner_fix` by now.
  return advice_corner_fix_check(*run.corner_fix, piece.text, piece.lower);
}

bool rival_stop_not_backed(const AdviceRuleRun& run, AdviceText piece) {
  return claims_rival_stop_check(piece.text, advice_derived(run), run.input.book);
}

bool throttle_tip_without_fix(const AdviceRuleRun& run, AdviceText piece) {
  return advice_says_throttle_later(run.input.book.corner_tips, piece.text, piece.lower);
}

bool corner_tip_in_fight_gate(AdviceRuleRun& run) { return guard_in_a_fight(run.input.facts); }

bool corner_tip_in_fight(const AdviceRuleRun&, AdviceText piece) {
  // Matching the tail with its brace catches any placeholder whose name ends that way, and leaves
  // the plain words "loss" and "delta" alone.
  return guard_text_contains("loss}", piece.text) || guard_text_contains("delta}", piece.text);
}

}  // namespace wendivalo::engine

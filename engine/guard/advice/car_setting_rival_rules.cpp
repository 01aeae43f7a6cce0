/*
 * The checks here adapt the claim functions to the signatures the rule table expects, and a true
 * result makes the sentence go. Three of them have gates that look at the facts or the whole line
 * first, so that a line the rule can't concern is not judged sentence by sentence. Some claims are
 * read from the piece as written and others from its lower-cased copy, so the two must not be
 * swapped.
 */
#include "engine/guard/advice/car_setting_rival_rules.h"

#include "engine/guard/claims/car/abs_bias_direction.h"
#include "engine/guard/claims/car/aid_claims.h"
#include "engine/guard/claims/car/tc_direction.h"
#include "engine/guard/claims/rivals/side_defend_box.h"

namespace wendivalo::engine {

bool tc_against_finding_gate(AdviceRuleRun& run) {
  // An absent `tc_way` gives no value and closes the gate, as does a value other than these two.
  const std::optional<std::string_view> way = fact_text(run.input.facts, "tc_way");
  return way && (*way == "up" || *way == "top");
}

// The corrective sentence the check offers serves the answer guard; here only
// whether one came back counts.
bool tc_against_finding(const AdviceRuleRun& run, AdviceText piece) {
  return claims_tc_direction_check(piece.text, {}, run.input.facts, run.input.portuguese)
      .has_value();
}

// As with TC, a returned correction is only counted, not used.
bool abs_direction(const AdviceRuleRun& run, AdviceText piece) {
  return claims_lower_abs_direction_check(piece.lower, {}, run.input.facts, run.input.portuguese)
      .has_value();
}

// Most lines name neither car: no sentence of theirs is judged.
bool rival_wrong_side_gate(AdviceRuleRun& run) {
  return claims_line_may_name_side(run.line, run.input.facts);
}

bool rival_wrong_side(const AdviceRuleRun& run, AdviceText piece) {
  return claims_lower_named_side_check(piece.lower, run.input.facts);
}

bool defend_against_traffic(const AdviceRuleRun& run, AdviceText piece) {
  return claims_lower_defend_against_traffic(piece.lower, run.input.facts, run.input.portuguese);
}

bool box_in_practice(const AdviceRuleRun& run, AdviceText piece) {
  return claims_box_in_practice(piece.text, run.input.facts);
}

bool bias_number_way(const AdviceRuleRun&, AdviceText piece) {
  return claims_lower_brake_bias_direction(piece.lower);
}

bool brake_later_wet_gate(AdviceRuleRun& run) {
  return fact_present(run.input.facts, "wet_corner");
}

bool brake_later_wet(const AdviceRuleRun& run, AdviceText piece) {
  return claims_brake_later_wet(piece.text, run.input.facts);
}

bool tc_change_in_fight(const AdviceRuleRun& run, AdviceText piece) {
  return claims_lower_tc_change_in_fight(piece.lower, run.input.facts);
}

}  // namespace wendivalo::engine

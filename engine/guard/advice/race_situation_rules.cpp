/*
 * Supplies the gates and checks that the rule constants in the header point to. A gate decides
 * from the facts, the guard state or the whole line whether its rule applies, and the check then
 * judges one piece of that line. Two gates also leave data on the run: pass_not_in_calls_gate
 * fills `pass_calls` and `surnames`, and unbacked_explanation_gate fills the line as handed and
 * its lower-case form. Their checks read that data, so they must not run before their gates.
 */
#include "engine/guard/advice/race_situation_rules.h"

#include <cstdint>
#include <optional>

#include "base/ascii_case.h"
#include "base/unicode.h"
#include "engine/guard/claims/car/aid_claims.h"
#include "engine/guard/claims/race/limit_finish_wording.h"
#include "engine/guard/claims/rivals/pass_order.h"
#include "engine/guard/claims/rivals/race_math_stops.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_lists.h"

namespace wendivalo::engine {

// A missing kind gives false, so the outside-race rules stay shut when the session is unknown.
bool session_not_race(const Facts& facts) {
  const std::optional<std::string_view> kind = fact_text(facts, "session_kind");
  return kind && *kind != "race";
}

bool finish_below_start(const Facts& facts) {
  const std::optional<std::uint8_t> place = fact_u8(facts, "class_place");
  const std::optional<std::uint8_t> start = fact_u8(facts, "start_class_place");
  // A larger number is a worse place: start 3 and place 5 give true, 3 and 3 give false, and a
  // missing fact gives false.
  return place && start && *place > *start;
}

std::vector<std::string> guard_pass_calls(const GuardState& state, double now_s) {
  std::vector<std::string> calls;
  // With `now_s` at 100, a call at 70.5 is kept and one at 70 is not, since exactly 30 s is
  // already too old.
  for (const TimedText& call : state.recent_gained)
    if (now_s - call.t_s < 30) calls.push_back(base::to_lower(call.text));
  return calls;
}

// With no pass call naming anyone, or no driver to name, nothing can go.
bool pass_not_in_calls_gate(AdviceRuleRun& run) {
  run.pass_calls = guard_pass_calls(run.input.state, run.input.now_s);
  run.surnames = derived_lowercase_surnames(advice_derived(run));
  return !run.pass_calls.empty() && !run.surnames.empty();
}

bool pass_not_in_calls(const AdviceRuleRun& run, AdviceText piece) {
  return claims_pass_names_check(piece.text, run.pass_calls, run.surnames, run.input.book);
}

bool last_lap_repeat_gate(AdviceRuleRun& run) { return run.input.state.last_lap_said; }

bool last_lap_repeat(const AdviceRuleRun& run, AdviceText piece) {
  return text_means_final_lap(run.input.book, piece.text);
}

bool praise_below_start_gate(AdviceRuleRun& run) {
  return finish_below_start(run.input.facts) && claims_mentions_finish(run.line, run.input.book);
}

bool praise_below_start(const AdviceRuleRun& run, AdviceText piece) {
  return advice_praise_below_start({run.input.book, run.input.facts}, piece.text);
}

bool outside_race_gate(AdviceRuleRun& run) { return session_not_race(run.input.facts); }

bool place_change_outside_race(const AdviceRuleRun& run, AdviceText piece) {
  // Places won and places lost both count; the direction is not used.
  return advice_place_change_outside_race(piece.text, run.input.book) != PlaceChange::neither;
}

bool fight_outside_race(const AdviceRuleRun& run, AdviceText piece) {
  return advice_fight_outside_race({run.input.book, run.input.facts}, piece.text);
}

bool gap_outside_race(const AdviceRuleRun& run, AdviceText piece) {
  return advice_gap_outside_race({run.input.book, run.input.facts}, piece.text);
}

bool race_math_other_car(const AdviceRuleRun& run, AdviceText piece) {
  return claims_race_math_other_car(piece.text, advice_derived(run));
}

bool unbacked_explanation_gate(AdviceRuleRun& run) {
  run.line_as_handed = run.line;
  // The lower-case form is made from `line_as_handed`, so that must be set first.
  run.line_as_handed_lower = advice_lowered(run, run.line_as_handed);
  // Most plain lines hold none of the phrases: no clause of theirs is judged.
  if (!base::is_ascii(run.line)) return true;
  // A line with any non-ASCII character has already passed the gate above without this phrase
  // test, so its clauses are judged one by one.
  return claims_lower_line_may_explain(run.line_as_handed_lower);
}

bool unbacked_explanation(const AdviceRuleRun& run, AdviceText piece) {
  // The aid test needs the whole line as well as the clause, because the aid may be named in
  // another clause; the cause test needs the clause alone.
  return claims_lower_aid_mechanism_words(piece.lower, run.line_as_handed_lower) ||
         claims_lower_cause_words(piece.lower);
}

bool track_limits_one_more(const AdviceRuleRun& run, AdviceText piece) {
  return advice_track_limits_one_more({run.input.book, run.input.facts}, piece.text);
}

}  // namespace wendivalo::engine

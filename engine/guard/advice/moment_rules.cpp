/*
 * Provides the gate and check functions that the rule constants are built from. A gate reads the
 * facts, phase, state or line to decide whether its rule applies; the check then judges the
 * wording of one piece. The checks rely on that order: two of them pass a plain `true` for the
 * condition their gate has tested, so calling them alone would skip it.
 */
#include "engine/guard/advice/moment_rules.h"

#include <optional>
#include <string>
#include <string_view>

#include "engine/guard/claims/claim_readings.h"
#include "engine/guard/text/advice_words.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/words/words_conventions.h"

namespace wendivalo::engine {

// Also serves as the gate of the restart rule, which has none of its own.
bool under_yellow_gate(AdviceRuleRun& run) {
  return full_course_yellow_before_last_lap(run.input.phase, run.input.facts);
}

bool gap_under_yellow(const AdviceRuleRun& run, AdviceText piece) {
  return advice_gap_talk(piece.text, run.input.book);
}

// The finish phrase is looked for in the whole line, so one anywhere in it spares every piece.
bool lap_time_in_pit_lane_gate(AdviceRuleRun& run) {
  return run.input.state.pit_stopped && fact_is(run.input.facts, "session_kind", "race") &&
         !text_has_any_phrase(run.line, run.input.book.finish);
}

bool lap_time_in_pit_lane(const AdviceRuleRun& run, AdviceText piece) {
  return advice_lap_time_in_pit_lane({run.input.book, run.input.facts}, piece.text);
}

namespace {

// The line words the race's own gain and names the car now behind us: the
// car it passed.
bool own_pass_of_car_behind(const AdviceRuleRun& run) {
  const QueuedLine* line = run.input.queued;
  // With no queued line there is no claim of a pass, and a lost place is not one either; both
  // leave the praise rule in force.
  if (line == nullptr || !line->own_gain_call || line->place_move == kPlaceLost) return false;
  const std::optional<std::string_view> behind = fact_text(run.input.facts, "driver_behind");
  if (!behind) return false;
  const std::string surname = words_surname(*behind);
  // `names` views `surname`, so the string needs a name of its own to outlive the search. Word
  // bounds keep a surname from matching inside a longer word.
  const std::string_view names[] = {surname};
  return find_phrase_at_word_bounds(run.line, names).has_value();
}

}  // namespace

bool praise_under_attack_gate(AdviceRuleRun& run) {
  const std::optional<double> gap = claim_fact_number(run.input.facts, "gap_behind");
  // An unknown gap leaves the rule off, and so does exactly 1.0. At 0.6 it applies, unless the
  // line names the car just passed.
  return gap && *gap < 1.0 && !own_pass_of_car_behind(run);
}

bool praise_under_attack(const AdviceRuleRun& run, AdviceText piece) {
  return advice_move_praise(piece.text, run.input.book);
}

bool attack_car_ahead_far_gate(AdviceRuleRun& run) {
  return attack_too_far_applies(run.input.facts);
}

bool attack_car_ahead_far(const AdviceRuleRun& run, AdviceText piece) {
  const PhraseBook& book = run.input.book;
  return advice_attack_too_far(true, book.attack, book.go_inside, run.input.kind, run.input.facts,
                               piece.text);
}

bool box_with_pits_closed_gate(AdviceRuleRun& run) {
  // Both values open the gate because the check has something to cut in either case; a missing or
  // different value leaves the rule off.
  return fact_is(run.input.facts, "caution_pits", "closed") ||
         fact_is(run.input.facts, "caution_pits", "open");
}

bool box_with_pits_closed(const AdviceRuleRun& run, AdviceText piece) {
  return advice_box_with_pits_closed({run.input.book, run.input.facts}, piece.text);
}

bool gap_trend_under_yellow_gate(AdviceRuleRun& run) {
  return run.input.phase == "full_course_yellow";
}

bool gap_trend_under_yellow(const AdviceRuleRun& run, AdviceText piece) {
  return advice_gap_trend_under_yellow({run.input.book, run.input.facts}, piece.text);
}

bool repair_not_stopped_gate(AdviceRuleRun& run) { return !run.input.state.pit_stopped; }

bool repair_not_stopped(const AdviceRuleRun& run, AdviceText piece) {
  return advice_says_repairing({run.input.book, run.input.facts}, piece.text);
}

bool restart_before_last_caution_lap(const AdviceRuleRun& run, AdviceText piece) {
  return advice_restart_before_last_caution_lap({run.input.book, run.input.facts}, piece.text);
}

bool defend_while_let_by_gate(AdviceRuleRun& run) {
  return defend_while_letting_by_applies(run.input.state, run.input.now_s, run.input.facts);
}

bool defend_while_let_by(const AdviceRuleRun& run, AdviceText piece) {
  // `true` stands for the condition already settled by defend_while_let_by_gate.
  return advice_defend_while_letting_by(true, run.input.book.defend, piece.text);
}

}  // namespace wendivalo::engine

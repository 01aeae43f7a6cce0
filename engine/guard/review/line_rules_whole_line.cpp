// The whole-line rules: the race being over, a stale lap time, names and
// placeholders the facts never had, the other language, gaps, passes and pace
// words held to the facts, corners of another track, gap talk before the
// start, then the memory of damage, a car called fine after a hit, an attack
// right after an incident, what those cuts left, and yielding to a rival.
#include <optional>
#include <string>
#include <string_view>

#include "base/utf.h"
#include "base/words.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/advice/advice_rule.h"
#include "engine/guard/advice/final_check_sentence_rules.h"
#include "engine/guard/advice/final_check_sentences.h"
#include "engine/guard/claims/guard_memory.h"
#include "engine/guard/claims/guard_repair_after_cut.h"
#include "engine/guard/claims/rivals/line_car_grounding.h"
#include "engine/guard/claims/rivals/pace_names.h"
#include "engine/guard/claims/rivals/pass_order.h"
#include "engine/guard/claims/rivals/traffic_talk.h"
#include "engine/guard/grounding/place_grounding.h"
#include "engine/guard/grounding/placeholders.h"
#include "engine/guard/review/candidate_lists.h"
#include "engine/guard/review/line_rule_checks.h"
#include "engine/guard/review/line_rule_run.h"
#include "engine/guard/review/rule_tags.h"
#include "engine/guard/text/clause_filter.h"
#include "engine/guard/text/fact_rows.h"
#include "engine/guard/text/foreign_words.h"
#include "engine/guard/text/line_readings.h"
#include "engine/guard/text/phrase_match.h"

namespace wendivalo::engine {
namespace {

// Logs the decision and ends the run for the line.
bool refuse(LineRuleRun& run, std::string_view logged_text, std::string_view reason) {
  guard_log_push(run.state, run.now_s, std::string(logged_text), std::string(reason));
  return false;
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// After the flag only a check on the driver is worth a proactive line.
bool race_still_on(LineRuleRun& run) {
  if (!run.proactive || !(run.state.race_over || run.state.finished)) return true;
  if (readings_have_any_phrase(run.readings, run.text, run.book.check_in)) return true;
  return refuse(run, run.text, "dropped: race is over");
}

bool lap_time_fresh(LineRuleRun& run) {
  const std::optional<double> changed = run.state.lap_changed_at;
  if (!contains(run.text, "{last_lap}") || !changed || !(run.now_s - *changed > 30)) return true;
  return refuse(run, run.text, "dropped: lap time is old news");
}

// The rules that judge the server's own words log them, whatever earlier
// rules made of the text.
bool server_words_hold(LineRuleRun& run) {
  const std::string_view own = run.line.text;
  if (line_rule_switch(run, "s3.example_names") && names_prompt_example_driver(run.text, run.facts))
    return refuse(run, own, "rejected: a name no car of this race has");
  if (text_has_null_placeholder(run.text))
    return refuse(run, own,
                  "rejected: a placeholder that never had a value (NaN, null, undefined)");
  if (guard_count_foreign_words(run.book, run.text))
    return refuse(run, own, "rejected: not in the driver's language");

  std::optional<std::string> grounded = claims_ground_line(run.text, run.derived, run.book);
  if (!grounded) return refuse(run, own, "rejected: gap next to the wrong car");
  run.text = std::move(*grounded);

  if (guard_rule_on("pass_order")) {
    const bool gain_called = guard_covers_place_gain(run.covered, run.line.covers) ||
                             claims_place_gain_called(run.state.last_move_call, run.now_s);
    std::optional<std::string> passes =
        claims_class_pass_check(run.text, run.facts, run.state.portuguese, gain_called);
    if (!passes) return refuse(run, own, "rejected: pass said against the class order");
    if (*passes != run.text) {
      guard_log_push(run.state, run.now_s, std::string(own),
                     "pass said the way the class order shows");
      run.text = std::move(*passes);
    }
  }

  const std::optional<std::string_view> corners = fact_text(run.facts, "other_corners");
  if (corners && guard_text_has_listed_line(run.text, *corners))
    return refuse(run, own, "rejected: corner from another track");
  if (const std::optional<std::string_view> reason =
          claims_pace_names_check(run.text, run.derived, run.book))
    return refuse(run, own, *reason);
  return true;
}

bool gap_talk_after_start(LineRuleRun& run) {
  const std::optional<std::string_view> phase = fact_text(run.facts, "phase");
  if (!phase || guard_phase_after_start(*phase)) return true;
  if (!contains(run.text, "{gap_") && !contains(run.text, "{best_delta_")) return true;
  return refuse(run, run.text, "rejected: gap talk before the start");
}

// A placeholder other than the two names of the cars around.
bool holds_fact_placeholder(std::string_view text) {
  std::string plain = base::replace_all(text, "{driver_ahead}", "");
  plain = base::replace_all(plain, "{driver_behind}", "");
  const std::size_t open = plain.find('{');
  return open != std::string::npos && plain.find('}', open) != std::string::npos;
}

// The driver heard of this damage: its sentences go, and the line stays only
// when the rest is still a call, a check on him or a fact.
bool damage_said_once(LineRuleRun& run) {
  if (!guard_rule_on("damage_once")) return true;
  const std::optional<double> damage_at = facts_number(run.facts, "damage_t");
  if (!damage_at) return true;
  if (!readings_have_any_phrase(run.readings, run.text, run.book.damage) ||
      !guard_said_lines_since_have_phrase(run.state.said, *damage_at, run.book.damage))
    return true;
  std::string rest = advice_drop_sentences_with_phrases(run.text, run.book.damage);
  const bool worth_saying =
      text_has_any_phrase(rest, run.book.box_now) || text_has_any_phrase(rest, run.book.stay_out) ||
      text_has_any_phrase(rest, run.book.check_in) || holds_fact_placeholder(rest);
  if (!worth_saying) return refuse(run, run.text, "dropped: damage already said");
  run.text = std::move(rest);
  return true;
}

bool no_fine_after_damage(LineRuleRun& run) {
  if (!line_rule_switch(run, "s1.no_ok_after_damage")) return true;
  if (!readings_have_any_phrase(run.readings, run.text, run.book.car_fine) ||
      !guard_memory_any_claim(run.state.said, run.now_s, run.book.damage, run.book.car_fine))
    return true;
  const auto says_fine = [&](std::string_view sentence) {
    return text_has_any_phrase(sentence, run.book.car_fine);
  };
  std::optional<std::string> rest =
      advice_clause_filter(run.state.log, run.now_s, run.text, nullptr, says_fine,
                           "dropped: the car said fine a minute after its damage",
                           "cut: the car said fine a minute after its damage");
  if (!rest) return false;
  run.text = std::move(*rest);
  return true;
}

// The final check's rule, opened by a place lost as well as by an incident.
bool attack_after_incident_or_loss_gate(AdviceRuleRun& run) {
  const Facts& facts = run.input.facts;
  return (fact_present(facts, "incident") || fact_present(facts, "places_lost")) &&
         text_has_any_phrase(run.line, run.input.book.attack);
}

constexpr AdviceRule kAttackAfterIncidentOrLoss = [] {
  AdviceRule rule = kAttackAfterIncident;
  rule.gate = attack_after_incident_or_loss_gate;
  return rule;
}();

bool no_attack_after_incident(LineRuleRun& run) {
  const AdviceRuleInput input{.facts = run.facts,
                              .state = run.state,
                              .now_s = run.now_s,
                              .book = run.book,
                              .portuguese = run.state.portuguese,
                              .derived = &run.derived,
                              .readings = &run.readings};
  AdviceRuleRun advice{input};
  std::optional<std::string> rest =
      advice_run_rule(kAttackAfterIncidentOrLoss, advice, run.state.log, run.text);
  if (!rest) return false;
  run.text = std::move(*rest);
  return true;
}

// What the memory cuts left must still stand on something.
bool cut_still_stands(LineRuleRun& run, std::string_view before) {
  if (!line_rule_switch(run, "pe.cut_rejudge") || run.text == before) return true;
  RepairedText repaired = guard_repair_after_cut(run.state, run.now_s, before, run.text, run.facts);
  if (base::trim_white_space(repaired.text).empty())
    return refuse(run, run.text, "dropped: a cut left nothing to stand on");
  if (!repaired.dropped.empty())
    guard_log_push(run.state, run.now_s, run.text, "cut: what a cut left had nothing to stand on");
  run.text = std::move(repaired.text);
  return true;
}

bool no_yield_to_rival(LineRuleRun& run) {
  const std::optional<std::string_view> rivals = fact_text(run.facts, "rivals");
  if (!rivals || !claims_yield_to_class_rival(run.text, *rivals, run.book)) return true;
  return refuse(run, run.text, "rejected: told to yield to a class rival");
}

}  // namespace

bool line_rules_whole_line(LineRuleRun& run) {
  if (!race_still_on(run) || !lap_time_fresh(run) || !server_words_hold(run) ||
      !gap_talk_after_start(run))
    return false;
  const std::string before_memory = run.text;
  if (!damage_said_once(run) || !no_fine_after_damage(run) || !no_attack_after_incident(run))
    return false;
  return cut_still_stands(run, before_memory) && no_yield_to_rival(run);
}

}  // namespace wendivalo::engine

/*
 * Runs the last checks that depend on the moment a line is said. The phase rules pass the text
 * through the gap rule first, tidy up names left alone under a yellow, then hand the result to the
 * remaining rules. The driver-stays check only reads the state and answers yes or no, comparing
 * the current damage signature with the ones remembered there.
 */
#include "engine/guard/review/phase_rules.h"

#include <span>
#include <utility>

#include "base/utf.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/advice/advice_clause_rules.h"
#include "engine/guard/advice/advice_rule.h"
#include "engine/guard/claims/line_fact_tests.h"
#include "engine/guard/claims/race/line_check_rules.h"
#include "engine/guard/text/advice_words.h"
#include "engine/guard/text/clause_filter.h"
#include "engine/guard/text/sentences.h"

namespace wendivalo::engine {

std::optional<std::string> guard_phase_rules(GuardState& state, double now_s, std::string text,
                                             std::string_view kind, std::string_view phase,
                                             const Facts& facts, const PhraseBook& book,
                                             const QueuedLine* line) {
  if (!feature_on("nr.phase_rules") || kind == "answer") return text;

  const AdviceRuleInput input{.facts = facts,
                              .state = state,
                              .now_s = now_s,
                              .book = book,
                              .portuguese = state.portuguese,
                              .kind = kind,
                              .phase = phase,
                              .queued = line};
  AdviceRuleRun run{input};
  const std::span<const AdviceRule> rules = advice_phase_rules();
  // The gap rule must stay first in the list, and the list must not be empty: it is run alone here
  // and skipped by position further down.
  const AdviceRule& gap_rule = rules.front();

  // A name its gap left alone goes too, so the gap rule's input is kept.
  const bool yellow = guard_under_fcy_not_last_lap(phase, facts);
  // Copied before the text is moved into the gap rule, because the comparison and the log below
  // still need the wording as it came in.
  std::string received = yellow ? text : std::string();
  std::optional<std::string> kept = advice_run_rule(gap_rule, run, state.log, std::move(text));
  if (!kept) return std::nullopt;
  // Names are looked at only if the gap rule changed the text, so a line that was just a driver's
  // name from the start is left as it is.
  if (yellow && *kept != received) {
    const std::string_view drivers = fact_text(facts, "drivers").value_or("");
    const auto not_only_names = [&](std::string_view sentence) {
      return !advice_words_all_in(sentence, drivers);
    };
    std::string rest = advice_filter_sentences(*kept, not_only_names);
    if (base::trim_white_space(rest).empty()) {
      guard_log_push(state, now_s, std::move(received), std::string(gap_rule.drop_reason));
      return std::nullopt;
    }
    kept = std::move(rest);
  }
  return advice_run_rules(rules.subspan(1), run, state.log, std::move(*kept)).text;
}

bool guard_driver_stays_check(const GuardState& state, std::string_view text, const Facts& facts,
                              const PhraseBook& book) {
  if (facts.empty() || !fact_present(facts, "box_for_repair_only")) return false;
  for (const std::string_view sentence : guard_split_sentences(text)) {
    // Every path after this test returns, so the first sentence that calls the box decides for the
    // whole line.
    if (!advice_calls_box(sentence, book)) continue;
    const std::string damage = guard_damage_signature(facts);
    if (feature_on("s3.driver_stays") && state.stay_out_damage == damage) return true;
    const std::optional<TimedText>& call = state.repair_box_call;
    // No earlier box call, or one for other damage, lets this call through. With the same damage
    // called at 100 s, a pit lane time of 80 s or none at all still blocks the repeat, while 130 s
    // frees it.
    if (!call || call->text != damage) return false;
    // Held until the car has been in the pit lane since that call.
    return !(state.pit_lane_at && *state.pit_lane_at >= call->t_s);
  }
  return false;
}

}  // namespace wendivalo::engine

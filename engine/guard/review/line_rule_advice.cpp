/*
 * Runs advice rules on a line the line rules are judging, by lending them the run's facts, state
 * and readings and moving the working text through the rules and back.
 */
#include "engine/guard/review/line_rule_advice.h"

#include <optional>
#include <string_view>
#include <utility>

namespace wendivalo::engine {

AdviceRuleInput line_rule_advice_input(const LineRuleRun& run) {
  const std::optional<std::string_view> phase = fact_text(run.facts, "phase");
  return AdviceRuleInput{.facts = run.facts,
                         .state = run.state,
                         .now_s = run.now_s,
                         .book = run.book,
                         .portuguese = run.state.portuguese,
                         .kind = "brain",
                         .phase = phase ? *phase : std::string_view(run.state.session_flag),
                         .derived = &run.derived,
                         .readings = &run.readings};
}

bool line_rules_run_advice(LineRuleRun& run, std::span<const AdviceRule> rules) {
  const AdviceRuleInput input = line_rule_advice_input(run);
  AdviceRuleRun advice{input};
  AdviceRunResult result = advice_run_rules(rules, advice, run.state.log, std::move(run.text));
  if (!result.text) {
    // The text was moved into the rules' run, so a drop clears it to leave a known empty string
    // rather than a moved-from one.
    run.text.clear();
    return false;
  }
  run.text = std::move(*result.text);
  return true;
}

}  // namespace wendivalo::engine

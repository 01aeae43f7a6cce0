#include "engine/guard/review/final_check_advice.h"

#include <string>
#include <utility>

namespace wendivalo::engine {

AdviceRuleInput final_check_advice_input(const FinalCheckRun& run) {
  return AdviceRuleInput{.facts = run.facts,
                         .state = run.state,
                         .now_s = run.now_s,
                         .book = run.book,
                         .portuguese = run.state.portuguese,
                         .kind = run.line.kind,
                         .phase = run.flag,
                         .queued = &run.line,
                         .derived = &run.derived,
                         .readings = &run.readings};
}

bool final_check_run_advice(FinalCheckRun& run, const AdviceRule& rule,
                            std::optional<std::string_view> tag) {
  const AdviceRuleInput input = final_check_advice_input(run);
  AdviceRuleRun rule_run{input};
  const std::size_t logged = run.state.log.size();
  // The rule takes the working text; a drop ends the check, so nothing reads
  // it after one.
  std::optional<std::string> out =
      advice_run_rule(rule, rule_run, run.state.log, std::move(run.text));
  if (tag) {
    for (std::size_t i = logged; i < run.state.log.size(); ++i)
      run.state.log[i].tag = std::string(*tag);
  }
  if (!out) return false;
  run.text = std::move(*out);
  return true;
}

}  // namespace wendivalo::engine

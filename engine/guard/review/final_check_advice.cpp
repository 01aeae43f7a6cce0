#include "engine/guard/review/final_check_advice.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "engine/guard/review/guard_state.h"

namespace wendivalo::engine {
namespace {

// The words for a change made by a rule that logs no cut of its own.
std::string silent_change_reason(const AdviceRule& rule) {
  static constexpr std::pair<std::string_view, std::string_view> kReasons[] = {
      {"pit_lane_box_call", "rewritten: the box call held to where the car is"},
      {"clause_once", "cut: said twice in the line"},
      {"check_in_once", "cut: already asked if OK"},
      {"position_heard", "cut: position already heard"},
      {"attack_after_incident", "cut: attack call right after an incident"},
  };
  for (const auto& [name, reason] : kReasons)
    if (rule.name == name) return std::string(reason);
  std::string named(rule.name);
  std::replace(named.begin(), named.end(), '_', ' ');
  return "rewritten: " + named;
}

}  // namespace

AdviceRuleInput final_check_advice_input(FinalCheckRun& run) {
  return AdviceRuleInput{.facts = run.facts,
                         .state = run.state,
                         .now_s = run.now_s,
                         .book = run.book,
                         .portuguese = run.state.portuguese,
                         .kind = run.line.kind,
                         .phase = run.flag,
                         .queued = &run.line,
                         .derived = &run.derived,
                         .readings = &run.readings,
                         .lowered = &run.lowered};
}

bool final_check_run_advice(FinalCheckRun& run, const AdviceRule& rule,
                            std::optional<std::string_view> tag) {
  const AdviceRuleInput input = final_check_advice_input(run);
  AdviceRuleRun rule_run{input};
  const std::size_t logged = run.state.log.size();
  // The rule takes the working text; a drop ends the check, so nothing reads
  // it after one. A rule that changes the line without logging it hands the
  // line back as it came, to be logged here with both texts.
  std::optional<std::string> before;
  std::optional<std::string> out =
      advice_run_rule(rule, rule_run, run.state.log, std::move(run.text), &before);
  if (tag) {
    for (std::size_t i = logged; i < run.state.log.size(); ++i)
      run.state.log[i].tag = std::string(*tag);
  }
  if (!out) return false;
  if (before) guard_log_rewrite(run.state, run.now_s, *before, *out, silent_change_reason(rule));
  run.text = std::move(*out);
  return true;
}

}  // namespace wendivalo::engine

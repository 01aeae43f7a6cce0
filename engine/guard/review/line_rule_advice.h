// Running rules of the advice rule set from inside the line rules: the input
// they read, made from the line's run, and a run of a table over the working
// text.
//
//   if (!line_rules_run_advice(run, advice_line_rules().subspan(3))) return false;
#pragma once

#include <span>

#include "engine/guard/advice/advice_rule.h"
#include "engine/guard/review/line_rule_run.h"

namespace wendivalo::engine {

// The facts, the state, now, the book and language of the run, for a line of
// kind "brain" in the phase of the `phase` fact (the session flag without one).
AdviceRuleInput line_rule_advice_input(const LineRuleRun& run);

// The rules in order over the working text, which takes what they leave;
// false when one of them dropped the line (its reason logged).
bool line_rules_run_advice(LineRuleRun& run, std::span<const AdviceRule> rules);

}  // namespace wendivalo::engine

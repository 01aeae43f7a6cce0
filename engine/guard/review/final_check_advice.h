// Running rules of the advice rule set from inside the final check: the
// input they read, made from the check's run, and one rule over the working
// text.
//
//   if (!final_check_run_advice(run, kCheckInOnce)) return false;  // dropped, logged
#pragma once

#include <optional>
#include <string_view>

#include "engine/guard/advice/advice_rule.h"
#include "engine/guard/review/final_check_run.h"

namespace wendivalo::engine {

// The facts, state, now, book and language of the run, the picked line's
// kind, the snapshot's flag as the phase, the picked line itself, and the
// run's lowered pieces, which every rule of the check shares.
AdviceRuleInput final_check_advice_input(FinalCheckRun& run);

// One rule over the working text, which takes what it leaves; false when it
// dropped the line (the working text is then spent). With `tag`, every entry it logged carries that
// text instead of the working text.
bool final_check_run_advice(FinalCheckRun& run, const AdviceRule& rule,
                            std::optional<std::string_view> tag = std::nullopt);

}  // namespace wendivalo::engine

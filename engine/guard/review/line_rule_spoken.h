// Which of the candidates a server line covers it really speaks of, worked
// out once its text has settled after the candidate rules, and read by the
// later rules (must-say, knowledge, settling the offered candidates).
//
//   line_rule_spoken_candidates(run);  // run.spoken from run.covered and run.text
#pragma once

#include "engine/guard/review/line_rule_run.h"

namespace wendivalo::engine {

// Fills `run.spoken` (replacing what it held) with the covered candidates,
// in offer order, whose news the working text carries: a "lap" candidate
// only with "{last_lap}", or "{best_lap}" while the last lap is the best;
// other kinds by their own words.
void line_rule_spoken_candidates(LineRuleRun& run);

}  // namespace wendivalo::engine

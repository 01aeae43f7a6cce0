// The ordered tables of the guard's clause rules, one per caller. Each table
// runs with advice_run_rules, in its order; a caller with rules of its own in
// between runs slices of it.
#pragma once

#include <span>

#include "engine/guard/advice/advice_rule.h"

namespace wendivalo::engine {

// The clause rules of the line rules that admit the server's lines.
std::span<const AdviceRule> advice_line_rules();

// The three rules of the phase rules: gap talk under the yellow, a lap time
// in the pit lane, praise under attack.
std::span<const AdviceRule> advice_phase_rules();

// The final check's six rules on the moment: an attack on a far car, a box
// call with the pits closed, a gap trend under the yellow, a repair while
// moving, a restart too early, a defend call while letting a car by.
std::span<const AdviceRule> advice_final_check_moment_rules();

}  // namespace wendivalo::engine

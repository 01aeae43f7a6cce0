// The ordered tables of the guard's clause rules, one per caller. Each table
// runs with advice_run_rules, in its order; a caller with rules of its own in
// between runs slices of it.
#pragma once

#include <span>

#include "engine/guard/advice/advice_rule.h"

namespace wendivalo::engine {

// The clause rules of the line rules that admit the server's lines.
std::span<const AdviceRule> advice_line_rules();

}  // namespace wendivalo::engine

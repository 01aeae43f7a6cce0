// Whether a fact reads as a number below a limit: how close a car is, for
// the tests that hold coaching back or call a fight.
//
//   if (fact_number_below(facts, "gap_ahead", 1.0)) ...  // a fight
#pragma once

#include <string_view>

#include "engine/digest/facts.h"

namespace wendivalo::engine {

// True only when the fact is present, its whole text is a decimal number (no
// blanks around it) and that number is strictly below `limit`. An absent
// key, another text and NaN give false.
bool fact_number_below(const Facts& facts, std::string_view key, double limit);

}  // namespace wendivalo::engine

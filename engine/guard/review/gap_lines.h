// A gap for a line that names no rival: when the car ahead or behind is in a
// fight (1.5 s or less) and his driver was not named in the last 30 s, the
// line gets a gap sentence, "Souza, 0.8 ahead."
//
//   guard_gap_lines_check(state, now, "P5.", facts) -> "P5. Souza, 0.8 ahead."
#pragma once

#include <string>
#include <string_view>

#include "engine/guard/review/guard_state.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// The line with the nearer side's gap sentence added (ahead on equal gaps),
// filled from the facts and worded for the radio; the line unchanged when no
// side qualifies, the line already holds a surname of `drivers` (three bytes
// or more, case-sensitive) or the sentence cannot be filled.
std::string guard_gap_lines_check(const GuardState& state, double now_s, std::string_view text,
                                  const Facts& facts);

}  // namespace wendivalo::engine

// When the game takes time back: the lines the guard queued in the seconds
// that never happened (a box call for a hit that is gone) are not said.
//
//   guard_rewind(state, now, 12.0)  // lines made after now - 12 s go, logged
#pragma once

#include "engine/guard/review/guard_state.h"

namespace wendivalo::engine {

// With rv.rewind_quiet on, drops every waiting line made after now - back_s
// that is neither an answer nor a must-say line, logging each "dropped: the
// game took that time back" at now. The others keep their order.
void guard_rewind(GuardState& state, double now_s, double back_s);

}  // namespace wendivalo::engine

// Taking back a line the radio never played: the pages report such a line by
// the time it was handed over, and the guard undoes what the line changed in
// its memory, so the engine may say it again and later lines do not assume
// the driver heard it.
//
//   guard_forget_unplayed_line(state, 812.4) -> true, place heard as before
#pragma once

#include "engine/guard/review/guard_state.h"

namespace wendivalo::engine {

// Looks for the oldest played-memory entry handed over within 0.001 s of
// `line_t_s`, removes it and puts back each memory the line changed that
// nothing has changed since; the line leaves the said lines and their times.
// False, and nothing changed, when pe.played_memory is off or no entry
// matches.
bool guard_forget_unplayed_line(GuardState& state, double line_t_s);

}  // namespace wendivalo::engine

// Recording a line as heard by the driver: the said memory grows by one, the
// time of the last line said moves on, and a final-lap line is remembered for
// the rest of the race.
//
//   guard_remember_said_line(state, 1812.5, "Last lap, bring it home.")
//     -> said gains {1812.5, "Last lap, bring it home."}, last_lap_said set
#pragma once

#include <string_view>

#include "engine/guard/review/guard_state.h"

namespace wendivalo::engine {

// The text is kept as passed in, whatever its length. last_lap_said is set
// when a sentence calls the final lap (a final-lap phrase and none of the
// lap-time phrases), and never cleared here.
void guard_remember_said_line(GuardState& state, double now_s, std::string_view text);

// A final-lap call is news until one has been said: it is called once a race,
// so it never repeats a line that merely shares its words and place.
bool guard_final_lap_news(const GuardState& state, std::string_view text);

}  // namespace wendivalo::engine

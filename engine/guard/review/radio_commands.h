// The driver's spoken radio requests that the guard keeps: the switches of
// the calls he wants, and quiet for a while.
//
//   guard_apply_radio_command(state, 812, "gaps_off")  -> true, gaps off, logged
//   guard_apply_radio_command(state, 812, "Gaps_Off")  -> false, nothing changed
//   guard_quiet_for(state, 812, 120)                    -> quiet until 932
#pragma once

#include <string_view>

#include "engine/guard/review/guard_state.h"

namespace wendivalo::engine {

inline constexpr double kQuietDefaultS = 90;
inline constexpr double kQuietLongestS = 600;

// Sets the switches for one of the exact command words "gaps_on",
// "gaps_off", "yellows_on", "yellows_off", "limits_on", "limits_off",
// "spotter_on", "spotter_off", "anywhere", "not_in_corners" and "informed"
// (every call back on, `anywhere` off and the quiet request ended), logs
// "the driver switched the radio" under the word even when nothing changed,
// and answers true. Any other word changes and logs nothing.
bool guard_apply_radio_command(GuardState& state, double now_s, std::string_view word);

// Holds unasked lines back for `seconds` from now, replacing an earlier
// request, and logs "the driver asked for quiet" under "quiet". A length that
// is not a number above 0 counts as kQuietDefaultS, and none lasts longer
// than kQuietLongestS, so a stray value from the server cannot mute the
// radio for the rest of the race.
void guard_quiet_for(GuardState& state, double now_s, double seconds);

}  // namespace wendivalo::engine

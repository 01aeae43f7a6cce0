// The session part of an iRacing snapshot: kind, phase, clocks, track and
// weather, from the newest row and the session info. Never fails: a missing
// variable or session-info value takes its default.
//
//   snapshot::SessionSnapshot s = iracing_session_part(view, info, player_idx, player_row);
//   if (s.phase == snapshot::SessionPhase::full_course_yellow) ...  // safety_car is "pace"
#pragma once

#include <cstdint>
#include <optional>

#include "snapshot/session_snapshot.h"
#include "snapshot/words.h"

namespace wendivalo::iracing {

struct IracingView;
struct IracingSessionInfo;
struct IracingCarRecord;

// The phase word of a SessionState value and the SessionFlags word: 1 and 2
// before the start, 3 formation, 4 racing (red flag first, then caution,
// else green), 5 and 6 checkered, anything else before the start.
snapshot::SessionPhase iracing_phase(std::optional<std::int64_t> session_state,
                                     std::int64_t session_flags);

// The track-wetness fraction of a TrackWetness value: 1 (dry) gives 0 up to
// 7 (extremely wet) giving 1 in sixths; any other value 0.
double iracing_wetness(std::optional<std::int64_t> track_wetness);

// `player_row` is the record of the player's car when there is one; it only
// decides whether the driver is in the car when IsOnTrack is missing.
snapshot::SessionSnapshot iracing_session_part(const IracingView& view,
                                               const IracingSessionInfo& info,
                                               std::optional<std::int64_t> player_car_idx,
                                               const IracingCarRecord* player_row);

}  // namespace wendivalo::iracing

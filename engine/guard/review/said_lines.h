// The lines the driver heard and the place he heard, as the line rules, the
// queue review and the engineer share them: the brain's list of recent lines,
// remembering the place, keeping a place line alive long enough to be said,
// and forgetting lines said too long ago.
//
//   guard_recent_said_lines(state, 130, 120) -> {"[30 s ago] Box this lap."}
//   guard_queue_line_keep_lap_time(state, now, line)  // a place line waits 45 s
#pragma once

#include <string>
#include <vector>

#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/queued_line.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// "[{age} s ago] {text}" for each line said at most `window_s` ago, oldest
// first, the age in whole seconds.
std::vector<std::string> guard_recent_said_lines(const GuardState& state, double now_s,
                                                 double window_s);

// The `class_place` fact becomes the place heard, now; without one nothing
// changes.
void guard_place_heard_now(GuardState& state, double now_s, const Facts& facts);

// Appends the line to the queue. A line that says the place and holds no
// "{last_lap}" waits at least 45 s: the place may have to settle first.
void guard_queue_line_keep_lap_time(GuardState& state, double now_s, QueuedLine line);

// Removes from the front the said lines more than 600 s old.
void guard_prune_said_lines(GuardState& state, double now_s);

}  // namespace wendivalo::engine

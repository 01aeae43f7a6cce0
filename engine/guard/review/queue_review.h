// The queue review the radio engineer runs once for every snapshot: the guard
// brings its memory up to date, makes the lines of its own, drops the waiting
// lines that went stale, and, at a calm moment within the driver's pacing,
// picks the best ready line and hands it to the final check.
//
//   if (auto line = guard_next_line(state, now, snap, facts)) radio_say(*line);
//   // every removal is in state.log
#pragma once

#include <optional>
#include <string_view>

#include "engine/guard/review/checked_line.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/queued_line.h"
#include "engine/guard/review/review_facts_source.h"
#include "engine/records/facts.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// The whole review; the line to say, or none. The whole facts are built
// only where a reader needs a key outside the few.
std::optional<CheckedLine> guard_next_line_from(GuardState& state, double now_s,
                                                const snapshot::GameSnapshot& snapshot,
                                                const ReviewFactsSource& facts);
std::optional<CheckedLine> guard_next_line(GuardState& state, double now_s,
                                           const snapshot::GameSnapshot& snapshot,
                                           const Facts& facts);

// The final check of a picked line. An answer the check drops is replaced by
// the honest fallback, which goes through the same check. A passed line other
// than a spotter call leaves a played-memory record.
std::optional<CheckedLine> answer_check_queued_line(GuardState& state, double now_s,
                                                    QueuedLine line, bool multiclass,
                                                    std::string_view flag, const Facts& facts);

}  // namespace wendivalo::engine

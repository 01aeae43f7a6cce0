/*
 * After the game jumps back in time, splits the queue at the moment returned to and logs the lines
 * that go.
 */
#include "engine/guard/review/rewind.h"

#include <utility>

#include "engine/features/feature_registry.h"
#include "engine/guard/review/queue_sweeps.h"

namespace wendivalo::engine {

void guard_rewind(GuardState& state, double now_s, double back_s) {
  if (!feature_on("rv.rewind_quiet")) return;
  // The queue is moved out here, so the staying lines must be put back. At 812 with 5 s taken
  // back, the split gets 807.
  QueueSplit split = queue_split_rewound(std::move(state.queue), now_s - back_s);
  state.queue = std::move(split.staying);
  for (QueuedLine& line : split.going)
    guard_log_push(state, now_s, std::move(line.text), "dropped: the game took that time back");
}

}  // namespace wendivalo::engine

// What the pit lane, limiter and penalty calls remember from one snapshot to
// the next.
#pragma once

namespace wendivalo::engine {

struct PitPenaltyWatch {
  bool operator==(const PitPenaltyWatch&) const = default;
};

// Forgets what depends on time after a rewind: the last penalty count, when
// the count rose without details and when a penalty was first seen owed.
void pit_penalty_watch_rewind(PitPenaltyWatch& watch);

}  // namespace wendivalo::engine

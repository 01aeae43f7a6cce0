// What every group of the facts builder reads: the digest, the snapshot, the
// player's car and the laps-left estimate, all taken once per build.
#pragma once

#include <optional>

#include "engine/digest/digest_state.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

struct FactsFrame {
  const DigestState& digest;
  const snapshot::GameSnapshot& snapshot;
  const snapshot::CarSnapshot& car;  // the player's car
  std::optional<double> laps_left;   // the estimate; absent when unknown
};

// Laps left in the session: a lap race counts the laps still to run; a timed
// session divides the time left by the best lap (else the newest lap) and
// rounds up. Unknown otherwise.
std::optional<double> facts_laps_left_estimate(const DigestState& digest,
                                               const snapshot::GameSnapshot& snapshot,
                                               const snapshot::CarSnapshot& car);

// Known and at least one lap: only then do laps-left sums mean something.
bool laps_left_usable(const std::optional<double>& laps_left);

}  // namespace wendivalo::engine

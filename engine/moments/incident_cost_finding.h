// For three minutes after an incident, the finding that tells the server
// what it cost: when and what it was, the places and time lost, the state of
// the car, and who is next behind or ahead. It goes first in the findings so
// the driver's question about it is answered from it.
//
//   incident_cost_finding(digest, snapshot, facts)->note
//     -> "the last incident, under a minute ago: contact. It cost {incident_places} places, ..."
#pragma once

#include <optional>

#include "engine/digest/digest_state.h"
#include "engine/moments/finding.h"
#include "engine/records/facts.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// None with `s2.incident_cost` off, without an incident last seen at most
// 180 s before the digest's clock, or without the player's car and telemetry.
std::optional<Finding> incident_cost_finding(const DigestState& digest,
                                             const snapshot::GameSnapshot& snapshot,
                                             const Facts& facts);

}  // namespace wendivalo::engine

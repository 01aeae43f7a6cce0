// The notes after something went wrong on track: places lost, a hit, a car
// nearly stopped, why a spin happened, and a near-off that cost nothing. Each
// is worth saying unasked; texts keep their {fact} placeholders.
//
//   digest_incident_notes(digest, snapshot, {{"places_lost", "2"}, {"class_place", "7"}})
//     -> {"just lost {places_lost} places, now P{class_place}", ...}
#pragma once

#include <string>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/records/facts.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// Several notes can come at once, in a fixed order.
std::vector<std::string> digest_incident_notes(const DigestState& digest,
                                               const snapshot::GameSnapshot& snapshot,
                                               const Facts& facts);

}  // namespace wendivalo::engine

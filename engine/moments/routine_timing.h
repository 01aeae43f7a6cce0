// When the engineer may make its routine server call, and the track-knowledge
// line it may offer the server as a candidate.
//
//   if (may_call && digest_driver_in_car(digest, now, snapshot)) send(digest_routine_moment(...));
#pragma once

#include <optional>
#include <span>
#include <string>

#include "engine/records/event_candidate.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

struct DigestState;

// While racing: soon after something happened (1 s after a lap, a flag, a pit
// request or a place change; 5 s after any other pending event), otherwise
// every 30 s. With w1.driving_state on, only at the wheel: in the garage or
// away from the car only on those fast paths, after the car stops running one
// more call (and fast ones for a "checkered" event), never when retired,
// disqualified or in the menus.
bool digest_driver_in_car(const DigestState& digest, double now_s,
                          const snapshot::GameSnapshot& snapshot);

// The knowledge base's next line for this track as a "track_knowledge"
// candidate (id and say both the line) while racing; none when nothing is due
// or the knowledge offer is switched off. `offered`: the lines already offered
// at this track.
std::optional<EventCandidate> digest_track_knowledge_item(const DigestState& digest, double now_s,
                                                          const snapshot::GameSnapshot& snapshot,
                                                          std::span<const std::string> offered);

}  // namespace wendivalo::engine

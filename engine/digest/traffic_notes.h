// The raw notes of the topic "traffic". On a qualifying or practice out-lap:
// the space on track before the timed lap. Otherwise: the nearest two cars of
// the traffic list in a multi-class race, then the if-asked hint of when the
// faster class reaches the driver. Texts keep their {fact} placeholders.
//
//   for (const SkillNote& n : digest_traffic_notes(digest, snap, facts)) ...
#pragma once

#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/records/facts.h"
#include "engine/skills/skill_note.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// Empty when no car is the player's. Read only.
std::vector<SkillNote> digest_traffic_notes(const DigestState& digest,
                                            const snapshot::GameSnapshot& snapshot,
                                            const Facts& facts);

}  // namespace wendivalo::engine

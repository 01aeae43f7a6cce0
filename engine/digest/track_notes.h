// The raw notes of the topic "track": what the engineer may say about the
// track where the driver is now (a local yellow, the attack or defend call
// into the next braking zone, passing spots, the corner the last lap lost
// most at, the class's fastest driver's hint, sector comparisons, the
// per-corner summary and the guide's own notes). Texts keep their {fact}
// placeholders; `news` false marks a hint kept for when the driver asks.
//
//   for (const SkillNote& n : digest_track_notes(digest, snap, facts)) ...
#pragma once

#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/records/facts.h"
#include "engine/skills/skill_note.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// Empty when the corner book has no built-in guide for the track. Read only.
std::vector<SkillNote> digest_track_notes(const DigestState& digest,
                                          const snapshot::GameSnapshot& snapshot,
                                          const Facts& facts);

}  // namespace wendivalo::engine

// Puts what the track knowledge knows about the current track into the facts
// of a moment: the pit-stop losses and pit-lane limit, the turn labels of the
// track (with kn.offer on), and the braking speed, apex speed and gear of the
// nearest coaching corner ahead for the player's class. Only 'V' and 'S'
// figures are used; nothing here speaks on the radio. On a track the base
// lacks, or with sk.track_knowledge off, no fact is touched.
#pragma once

#include <string>

#include "engine/digest/digest_state.h"
#include "engine/knowledge/track_library.h"
#include "engine/records/facts_out.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// With the library in use.
void track_knowledge_facts(const DigestState& digest, const snapshot::GameSnapshot& snapshot,
                           const FactsOut& facts);

void track_knowledge_facts(const TrackLibrary& library, const DigestState& digest,
                           const snapshot::GameSnapshot& snapshot, const FactsOut& facts);

// A knowledge figure as a fact: a whole number when within 0.05 of one (halves
// away from zero), else one decimal. 22.96 -> "23", 22.9 -> "22.9".
std::string knowledge_number_text(double value);

}  // namespace wendivalo::engine

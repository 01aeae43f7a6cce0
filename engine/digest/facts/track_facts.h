// The track and corner facts: corner tips, passing spots, lock-ups and
// wheelspin, setting effects, corner losses and fixes.
#pragma once

#include "engine/digest/digest_state.h"
#include "engine/digest/facts/facts_frame.h"
#include "engine/records/facts_out.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// `kept`: the build's kept working lists; without them the facts use lists
// of their own.
void digest_track_facts(const DigestState& digest, const snapshot::GameSnapshot& snapshot,
                        const snapshot::CarSnapshot& car, const FactsOut& facts,
                        FactsKept* kept = nullptr);

// Builds the guides' run-once lists the facts read (see engine_warm_up).
void track_facts_warm_up();

}  // namespace wendivalo::engine

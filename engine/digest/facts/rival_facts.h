// The facts of the class rivals directly ahead and behind.
#pragma once

#include "engine/digest/class_rivals.h"
#include "engine/digest/digest_state.h"
#include "engine/features/knowledge_sources.h"
#include "engine/records/facts_out.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// `car` is the player's. The claims-shadow variable is read through
// `read_env` for every rival (tests pass their own reader).
void digest_rival_facts(const DigestState& digest, const snapshot::GameSnapshot& snapshot,
                        const snapshot::CarSnapshot& car, const FactsOut& facts,
                        EnvironmentReader read_env = environment_text);

}  // namespace wendivalo::engine

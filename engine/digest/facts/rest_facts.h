// Facts from the game's forecast and REST answers: rain, sky, brakes, the
// penalty time owed and the tyres' condition.
#pragma once

#include "engine/digest/digest_state.h"
#include "engine/records/facts_out.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

void digest_rest_facts(const DigestState& digest, const snapshot::GameSnapshot& snapshot,
                       const FactsOut& facts, bool with_penalty);

}  // namespace wendivalo::engine

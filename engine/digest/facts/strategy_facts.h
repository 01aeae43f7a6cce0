// Rejoin, rivals in the pits, undercut and cover facts.
#pragma once

#include "engine/digest/facts/facts_frame.h"
#include "engine/records/facts_out.h"

namespace wendivalo::engine {

void facts_strategy(const FactsFrame& frame, const FactsOut& facts);

// Makes the rejoin estimate's draws ready in `kept` for the class's stops
// as measured now and the cars behind now, when a race's facts would draw
// them: a step that builds no facts takes the work off the next that does.
// The facts built afterwards are the same either way.
void facts_rejoin_draws_prepare(FactsKept& kept, const DigestState& digest,
                                const snapshot::GameSnapshot& snapshot);

}  // namespace wendivalo::engine

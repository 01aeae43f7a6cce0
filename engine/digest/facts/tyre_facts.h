// Tyre facts.
#pragma once

#include "engine/digest/facts/facts_frame.h"
#include "engine/records/facts_out.h"

namespace wendivalo::engine {

// Adds no facts at all when the snapshot has no player.
void facts_tyres(const FactsFrame& frame, const FactsOut& facts);

}  // namespace wendivalo::engine

// Rejoin, rivals in the pits, undercut and cover facts.
#pragma once

#include "engine/digest/facts/facts_frame.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

void facts_strategy(const FactsFrame& frame, Facts& facts);

}  // namespace wendivalo::engine

// Stint, stops, pit window and caution facts.
#pragma once

#include "engine/digest/facts/facts_frame.h"
#include "engine/records/facts_out.h"

namespace wendivalo::engine {

void facts_stint(const FactsFrame& frame, const FactsOut& facts);
void facts_stops(const FactsFrame& frame, const FactsOut& facts);

}  // namespace wendivalo::engine

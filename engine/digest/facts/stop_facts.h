// Stint, stops, pit window and caution facts.
#pragma once

#include "engine/digest/facts/facts_frame.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

void facts_stint(const FactsFrame& frame, Facts& facts);
void facts_stops(const FactsFrame& frame, Facts& facts);

}  // namespace wendivalo::engine

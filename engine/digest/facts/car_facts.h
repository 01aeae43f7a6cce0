// Hits, car readings, controls and pressures.
#pragma once

#include "engine/digest/facts/facts_frame.h"
#include "engine/records/facts_out.h"

namespace wendivalo::engine {

void facts_hits(const FactsFrame& frame, const FactsOut& facts);
void facts_readings(const FactsFrame& frame, const FactsOut& facts);
void facts_pressure_targets(const FactsFrame& frame, const FactsOut& facts);

}  // namespace wendivalo::engine

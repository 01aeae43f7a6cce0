// Field, places and race maths facts.
#pragma once

#include "engine/digest/facts/facts_frame.h"
#include "engine/records/facts_out.h"

namespace wendivalo::engine {

void facts_field(const FactsFrame& frame, const FactsOut& facts);
void facts_race_maths(const FactsFrame& frame, const FactsOut& facts);

}  // namespace wendivalo::engine

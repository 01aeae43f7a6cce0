// Field, places and race maths facts.
#pragma once

#include "engine/digest/facts/facts_frame.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

void facts_field(const FactsFrame& frame, Facts& facts);
void facts_race_maths(const FactsFrame& frame, Facts& facts);

}  // namespace wendivalo::engine

// F1 car and race status facts.
#pragma once

#include "engine/digest/facts/facts_frame.h"
#include "engine/records/facts_out.h"

namespace wendivalo::engine {

void facts_f1(const FactsFrame& frame, const FactsOut& facts);

}  // namespace wendivalo::engine

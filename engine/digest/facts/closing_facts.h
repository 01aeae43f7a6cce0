// Box reason, history and incident facts.
#pragma once

#include "engine/digest/facts/facts_frame.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

void facts_closing(const FactsFrame& frame, Facts& facts);

}  // namespace wendivalo::engine

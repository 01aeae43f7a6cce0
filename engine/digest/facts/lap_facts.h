// Sector and lap facts.
#pragma once

#include <optional>
#include <vector>

#include "engine/digest/facts/facts_frame.h"
#include "engine/records/facts.h"
#include "snapshot/car_snapshot.h"

namespace wendivalo::engine {

void facts_sectors(const FactsFrame& frame, Facts& facts);
void facts_laps(const FactsFrame& frame, Facts& facts);


}  // namespace wendivalo::engine

// Sector and lap facts.
#pragma once

#include <optional>
#include <vector>

#include "engine/digest/facts/facts_frame.h"
#include "engine/records/facts_out.h"
#include "snapshot/car_snapshot.h"

namespace wendivalo::engine {

// Writes sector losses; the comparison with cars ahead is made in races only.
void facts_sectors(const FactsFrame& frame, const FactsOut& facts);
// Lap times that are not finite are left out.
void facts_laps(const FactsFrame& frame, const FactsOut& facts);

}  // namespace wendivalo::engine

// Sector and lap facts.
#pragma once

#include <optional>
#include <vector>

#include "engine/digest/facts.h"
#include "engine/digest/facts/facts_frame.h"
#include "snapshot/car_snapshot.h"

namespace wendivalo::engine {

void facts_sectors(const FactsFrame& frame, Facts& facts);
void facts_laps(const FactsFrame& frame, Facts& facts);

// The smallest best lap of the player's class, the player's own included; a
// NaN best lap never wins. None when no car of the class has one.
std::optional<double> class_best_lap(const std::vector<snapshot::CarSnapshot>& cars,
                                     const snapshot::CarSnapshot& player_car);

}  // namespace wendivalo::engine

// Field, places and race maths facts.
#pragma once

#include <string>
#include <vector>

#include "engine/digest/facts/facts_frame.h"
#include "engine/records/facts_out.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// The player's class lists, a driver a line, appended to `rivals` (the cars
// of his class not about to lap him) and `ahead` (those placed ahead of him
// in it), as the `rivals` and `class_ahead` facts hold them.
void field_class_lists_into(const std::vector<snapshot::CarSnapshot>& cars,
                            const snapshot::CarSnapshot& me, double lap_m, std::string& rivals,
                            std::string& ahead);

void facts_field(const FactsFrame& frame, const FactsOut& facts);
void facts_race_maths(const FactsFrame& frame, const FactsOut& facts);

}  // namespace wendivalo::engine

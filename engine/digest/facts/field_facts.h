// Field, places and race maths facts.
#pragma once

#include "engine/digest/facts/facts_frame.h"
#include "engine/records/facts_out.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// Where a car of the field stands in the player's class lists: `rivals`, a
// car of his class not about to lap him; `class_ahead`, one placed ahead of
// him in it. `my_progress` is car_progress of `me`.
struct ClassListing {
  bool rival = false;
  bool ahead = false;
};
ClassListing field_class_listing(const snapshot::CarSnapshot& car, const snapshot::CarSnapshot& me,
                                 double my_progress, double lap_m);

void facts_field(const FactsFrame& frame, const FactsOut& facts);
void facts_race_maths(const FactsFrame& frame, const FactsOut& facts);

}  // namespace wendivalo::engine

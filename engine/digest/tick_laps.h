// The digest tick's lap steps: the lap at the line, what the lap used of
// fuel, energy and tread, and the corner and slip analysers with the brake
// bias, TC and ABS kept by lap. digest_tick calls each at its place.
#pragma once

#include "engine/digest/tick_view.h"
#include "snapshot/player_snapshot.h"

namespace wendivalo::engine {

struct DigestState;

void tick_lap_completion(DigestState& state, const TickView& v);
void tick_consumables(DigestState& state, const TickView& v);
// Corner passes, crash cause, slip episodes, control laps, reference laps.
void tick_corner_analysers(DigestState& state, const TickView& v);

// The smallest of 1 and the four treads; an unknown (NaN) tread is passed over.
double worst_tread(const snapshot::PlayerSnapshot& player);

}  // namespace wendivalo::engine

// The digest tick's watch on the player's own trouble: delta samples,
// slow-downs, the class-place rings, impact readings, hits, offs, repairs and
// the incident being costed. digest_tick calls each at its place in the tick.
#pragma once

#include "engine/digest/tick_view.h"

namespace wendivalo::engine {

struct DigestState;

void tick_delta_samples(DigestState& state, const TickView& v);
void tick_slow_downs(DigestState& state, const TickView& v);
void tick_race_place_ring(DigestState& state, const TickView& v);
void tick_impact_readings(DigestState& state, const TickView& v);
void tick_damage_and_hits(DigestState& state, const TickView& v);
void tick_player_offs(DigestState& state, const TickView& v);
// Repairs, the impact memory, pit visits, the incident cost and the place ring.
void tick_incident_cost(DigestState& state, const TickView& v);

}  // namespace wendivalo::engine

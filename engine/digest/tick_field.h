// The digest tick's watch on the other cars: multi-class traffic near the
// player, rivals pitting under a yellow, the rivals' clean laps, and the pass
// over every car for driver names, trails, track-edge offs, pit-entry gaps and
// the gap samples to the class neighbours. digest_tick calls each at its
// place in the tick.
#pragma once

#include "engine/digest/tick_view.h"

namespace wendivalo::engine {

struct DigestState;

void tick_traffic_near(DigestState& state, const TickView& v);
void tick_yellow_pitters(DigestState& state, const TickView& v);
void tick_rival_clean_laps(DigestState& state, const TickView& v);  // races only
// Driver names, trails, edge samples and rival offs; pit-entry gaps; the
// yellow's emptying of the gap samples; new gap samples.
void tick_field_pass(DigestState& state, const TickView& v);

}  // namespace wendivalo::engine

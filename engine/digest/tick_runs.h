// Outside races, the digest tick's record of the player's laps and runs: out,
// cool and push laps, the best lap it replaced, and per run the timed laps,
// the tread at its start, the hottest tyre and the lap's average pressures.
#pragma once

#include "engine/digest/tick_view.h"

namespace wendivalo::engine {

struct DigestState;

void tick_run_record(DigestState& state, const TickView& v);

}  // namespace wendivalo::engine

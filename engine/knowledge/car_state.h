// The catalogue entry for the topic "car": what is wrong with the player's
// car now (a wheel off, a flat, the engine hot), said unasked, and for when
// the driver asks its brakes, pressures, aid settings, fuel, the way of the TC
// and ABS numbers and a pressure correction for the next run.
#pragma once

#include <vector>

#include "engine/knowledge/entry_context.h"

namespace wendivalo::engine {

// Reads the snapshot's player detail and the facts; empty without player
// detail, and only the hard-fault lines when the facts are empty. Asks the
// switches s4.f1_assist_words and s4.fuel_litres.
std::vector<SkillNote> car_state_entry(const EntryContext& context);

}  // namespace wendivalo::engine

// Whole-state operations on the digest: a new session starts from a fresh
// state that keeps only what the driver asked for and the fuel remembered for
// a track and car; a rewind of the game's time forgets what the rewound
// stretch made wrong and keeps the rest.
#pragma once

#include "engine/digest/rest_state.h"

namespace wendivalo::engine {

struct DigestState;

// A fresh car-condition part: no readings, empty maps, no caution.
RestState digest_state_parts_new();

// Rebuilds the state as a new run would, carrying over `fuel_memory`,
// `dirty_drivers`, `watched_car` and `fuel_margin_laps`.
void digest_session_reset(DigestState& state);

// Clears the held verdicts, moment events and values, gap samples, trails,
// delta and place rings, the hit, off, impact and incident marks and the lap
// marks of fuel, energy and tread; everything else stays.
void digest_rewind(DigestState& state);

}  // namespace wendivalo::engine

// Writes the fuel verdict into the facts: `fuel_limit`, then `fuel_state`,
// `fuel_tank_state` and `energy_tank_state`, each state held steady across
// laps while the held-verdict switch is on. A state with nothing to say is
// not written. Does nothing without a verdict or with the fuel verdict off.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/records/facts_out.h"
#include "engine/verdicts/fuel_verdict.h"
#include "engine/verdicts/verdict_hold.h"

namespace wendivalo::engine {

// In the pit lane every slot starts over, so the first verdict after the stop
// is said at once.
void fuel_verdict_facts(const FactsOut& facts, HeldVerdicts& held,
                        const std::optional<FuelVerdict>& verdict, std::uint16_t player_lap,
                        bool in_pit_lane);

}  // namespace wendivalo::engine

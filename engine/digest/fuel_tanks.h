// The fuel and energy tanks as the digest measures them, and the fuel verdict
// on them (engine/verdicts/fuel_verdict.h judges plain tanks). A tank's laps
// come from the digest's measured use a lap, else the game's own figures.
//
//   41.96 l in the tank at a measured 4 l a lap, 10 laps to go:
//   digest_fuel_verdict(state, "Me", snap, true, 10) -> tank "fuel", laps 10, state "tight"
#pragma once

#include <optional>
#include <string_view>

#include "engine/verdicts/fuel_verdict.h"

namespace wendivalo::snapshot {
struct GameSnapshot;
struct PlayerSnapshot;
}

namespace wendivalo::engine {

struct DigestState;

// The energy used a lap: the digest's own measure, else the game's REST
// answers for `driver_name`; none for a car that never showed any energy
// while `s4.ve_only_with_a_tank` is on.
std::optional<double> digest_energy_use_per_lap(const DigestState& state,
                                                std::string_view driver_name);

// The laps the fuel in the tank lasts: by the digest's measured use a lap,
// else the game's own figure. The one fuel figure of the verdict, the facts
// (`fuel_laps`) and the race context, so a line that says it is grounded.
std::optional<double> digest_fuel_tank_laps(const DigestState& state,
                                            const snapshot::PlayerSnapshot& me);

// Builds the two tanks from the digest's measured use a lap (else the game's
// own fuel laps, or the REST answers' energy use for `driver_name`) and the
// snapshot's fuel and energy readings, then judges them.
std::optional<FuelVerdict> digest_fuel_verdict(const DigestState& state,
                                               std::string_view driver_name,
                                               const snapshot::GameSnapshot& snap,
                                               bool laps_to_go_known, double laps_to_go);

}  // namespace wendivalo::engine

/*
 * Works out how many laps the fuel and the energy last and hands both tanks to verdict_fuel. Each
 * tank is optional: one without a usable figure is passed on empty instead of as zero laps.
 * Measured use from the digest comes first, with the game's own figures as the fallback.
 */
#include "engine/digest/fuel_tanks.h"

#include <algorithm>

#include "engine/digest/digest_state.h"
#include "engine/features/feature_registry.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {
namespace {

std::optional<FuelTank> fuel_tank(const DigestState& state, const snapshot::PlayerSnapshot& me) {
  const std::optional<double> laps = digest_fuel_tank_laps(state, me);
  if (!laps) return std::nullopt;
  const std::optional<double>& use = state.fuel_lap_use.use_per_lap;
  // The second figure is 2 units of fuel expressed in laps, but at least 0.5: a use of 2.5 gives
  // 0.8, a use of 5 would give 0.4 and is raised to 0.5. Without a measured use it is 0.5.
  return FuelTank{*laps, use && *use > 0 ? std::max(2 / *use, 0.5) : 0.5};
}

std::optional<FuelTank> energy_tank(const DigestState& state, std::string_view driver_name,
                                    const snapshot::PlayerSnapshot& me) {
  const std::optional<double> use = digest_energy_use_per_lap(state, driver_name);
  // A use this small would turn the division below into a huge number of laps, so it counts as no
  // tank.
  if (!use || !(*use > 0.001)) return std::nullopt;
  return FuelTank{me.virtual_energy / *use, 0.5};
}

}  // namespace

std::optional<double> digest_fuel_tank_laps(const DigestState& state,
                                            const snapshot::PlayerSnapshot& me) {
  const std::optional<double>& use = state.fuel_lap_use.use_per_lap;
  // A measured use of zero is passed over, which also avoids dividing by it.
  if (use && *use > 0) return me.fuel / *use;
  return me.game_fuel_laps;
}

std::optional<double> digest_energy_use_per_lap(const DigestState& state,
                                                std::string_view driver_name) {
  // A car that never showed energy runs on fuel alone, whatever the REST says.
  if (feature_on("s4.ve_only_with_a_tank") && !state.energy_seen) return std::nullopt;
  if (state.energy_lap_use.use_per_lap) return state.energy_lap_use.use_per_lap;
  const auto rest = state.car_condition.ve_per_lap.find(driver_name);
  if (rest != state.car_condition.ve_per_lap.end()) return rest->second;
  return std::nullopt;
}

std::optional<FuelVerdict> digest_fuel_verdict(const DigestState& state,
                                               std::string_view driver_name,
                                               const snapshot::GameSnapshot& snap,
                                               bool laps_to_go_known, double laps_to_go) {
  if (!snap.player) return std::nullopt;
  return verdict_fuel(fuel_tank(state, *snap.player), energy_tank(state, driver_name, *snap.player),
                      laps_to_go_known, laps_to_go);
}

}  // namespace wendivalo::engine

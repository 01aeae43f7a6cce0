#include "engine/verdicts/fuel_verdict.h"

#include <algorithm>
#include <cmath>

#include "base/numbers.h"
#include "engine/digest/digest_state.h"
#include "engine/features/feature_registry.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {
namespace {

int state_rank(std::string_view state) {
  if (state == "short") return 2;
  if (state == "tight") return 1;
  return 0;
}

std::string_view tank_state(const FuelTank& tank, double laps_to_go) {
  const double margin = tank.laps - laps_to_go;
  if (margin >= tank.reserve_laps) return "enough";
  if (margin >= 0) return "tight";
  return "short";  // NaN as well
}

std::optional<FuelTank> fuel_tank(const DigestState& state, const snapshot::PlayerSnapshot& me) {
  const std::optional<double>& use = state.fuel_lap_use.use_per_lap;
  if (use && *use > 0) return FuelTank{me.fuel / *use, std::max(2 / *use, 0.5)};
  if (me.game_fuel_laps) return FuelTank{*me.game_fuel_laps, 0.5};
  return std::nullopt;
}

std::optional<FuelTank> energy_tank(const DigestState& state, std::string_view driver_name,
                                    const snapshot::PlayerSnapshot& me) {
  const std::optional<double> use = digest_energy_use_per_lap(state, driver_name);
  if (!use || !(*use > 0.001)) return std::nullopt;
  return FuelTank{me.virtual_energy / *use, 0.5};
}

}  // namespace

std::optional<double> digest_energy_use_per_lap(const DigestState& state,
                                                std::string_view driver_name) {
  // A car that never showed energy runs on fuel alone, whatever the REST says.
  if (feature_on("s4.ve_only_with_a_tank") && !state.energy_seen) return std::nullopt;
  if (state.energy_lap_use.use_per_lap) return state.energy_lap_use.use_per_lap;
  const auto rest = state.car_condition.ve_per_lap.find(driver_name);
  if (rest != state.car_condition.ve_per_lap.end()) return rest->second;
  return std::nullopt;
}

std::uint32_t fuel_whole_laps(double laps) {
  // fmax, not std::max: a NaN must come out as 0.
  return base::saturating_cast<std::uint32_t>(std::floor(std::fmax(laps, 0.0)));
}

std::optional<FuelVerdict> verdict_fuel(std::optional<FuelTank> fuel,
                                        std::optional<FuelTank> energy, bool laps_to_go_known,
                                        double laps_to_go) {
  if (!fuel && !energy) return std::nullopt;
  FuelVerdict out;
  if (fuel) out.fuel_laps = fuel_whole_laps(fuel->laps);
  if (energy) out.energy_laps = fuel_whole_laps(energy->laps);
  if (fuel && energy) {
    out.tank = fuel->laps > energy->laps ? "energy" : "fuel";
    out.laps = std::min(*out.fuel_laps, *out.energy_laps);
  } else {
    out.tank = fuel ? "fuel" : "energy";
    out.laps = fuel ? *out.fuel_laps : *out.energy_laps;
  }
  if (!laps_to_go_known || !(laps_to_go > 0)) return out;

  if (fuel) out.fuel_state = tank_state(*fuel, laps_to_go);
  if (energy) out.energy_state = tank_state(*energy, laps_to_go);
  out.state = out.fuel_state.value_or("enough");
  if (out.energy_state && state_rank(*out.energy_state) > state_rank(*out.state))
    out.state = out.energy_state;
  return out;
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

/*
 * Turns each tank's content in laps into whole laps and a state word, then merges both tanks into
 * one answer for the car. The limiting tank is chosen on the unrounded laps, so 10.8 against 10.2
 * still names a limit although both read as 10 whole laps. States are ranked, and the worse one
 * stands for the car.
 */
#include "engine/verdicts/fuel_verdict.h"

#include <algorithm>
#include <cmath>

#include "base/numbers.h"

namespace wendivalo::engine {
namespace {

int state_rank(std::string_view state) {
  if (state == "short") return 2;
  if (state == "tight") return 1;
  return 0;
}

// With a reserve of 0.5 and 10 laps to go, 10.5 laps is "enough", 10.4 "tight" and 9.9 "short".
std::string_view tank_state(const FuelTank& tank, double laps_to_go) {
  const double margin = tank.laps - laps_to_go;
  if (margin >= tank.reserve_laps) return "enough";
  if (margin >= 0) return "tight";
  return "short";  // NaN as well
}

}  // namespace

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
  // The negated test also catches a NaN, so the laps are still given but without any state.
  if (!laps_to_go_known || !(laps_to_go > 0)) return out;

  if (fuel) out.fuel_state = tank_state(*fuel, laps_to_go);
  if (energy) out.energy_state = tank_state(*energy, laps_to_go);
  out.state = out.fuel_state.value_or("enough");
  if (out.energy_state && state_rank(*out.energy_state) > state_rank(*out.state))
    out.state = out.energy_state;
  return out;
}

}  // namespace wendivalo::engine

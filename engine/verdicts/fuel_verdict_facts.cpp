/*
 * Passes the tank and its three states on to the facts, sending each state through its own slot in
 * the caller's held verdicts, which must therefore live on between calls.
 */
#include "engine/verdicts/fuel_verdict_facts.h"

#include <string>
#include <string_view>

#include "engine/features/feature_registry.h"

namespace wendivalo::engine {

void fuel_verdict_facts(const FactsOut& facts, HeldVerdicts& held,
                        const std::optional<FuelVerdict>& verdict, std::uint16_t player_lap,
                        bool in_pit_lane) {
  if (!verdict || !feature_on("pe.fuel_verdict")) return;
  fact_put(facts, "fuel_limit", std::string(verdict->tank));

  const bool hold = feature_on("pe.held_verdicts");
  const auto write = [&](std::string_view key, HeldVerdict& slot,
                         std::optional<std::string_view> state) {
    // With holding off, the slots stay untouched and the fresh state is written as it is. In the
    // pit lane the slot is cleared before the hold reads it.
    if (hold) {
      if (in_pit_lane) slot = HeldVerdict{};
      // Called for an absent state too: that empties the slot.
      state = verdict_hold(slot, state, player_lap, false, false);
    }
    if (state) fact_put(facts, key, std::string(*state));
  };
  write("fuel_state", held.fuel_state, verdict->state);
  write("fuel_tank_state", held.fuel_tank_state, verdict->fuel_state);
  write("energy_tank_state", held.energy_tank_state, verdict->energy_state);
}

}  // namespace wendivalo::engine

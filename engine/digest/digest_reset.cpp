/*
 * Starts the digest over, wholly for a new session or in part for a rewind. The session reset
 * builds a fresh state and carries a few members across, so whatever is not named there is lost;
 * the rewind works the other way and keeps whatever it does not clear.
 */
#include "engine/digest/digest_reset.h"

#include <utility>

#include "engine/digest/digest_state.h"

namespace wendivalo::engine {

RestState digest_state_parts_new() { return RestState{}; }

void digest_session_reset(DigestState& state) {
  DigestState fresh;
  fresh.car_condition = digest_state_parts_new();
  fresh.fuel_memory = std::move(state.fuel_memory);
  fresh.dirty_drivers = std::move(state.dirty_drivers);
  fresh.watched_car = std::move(state.watched_car);
  fresh.fuel_margin_laps = state.fuel_margin_laps;
  state = std::move(fresh);
}

void digest_rewind(DigestState& state) {
  {
    auto held = state.held_verdicts.borrow();
    *held = HeldVerdicts{};
  }
  state.moment_events.clear();
  state.moment.novelty_baseline.reset();
  state.gap_samples.clear();
  // Cars pass the same points again after a rewind, and a lookup from the oldest sample would find
  // the undone pass first.
  state.trails.clear();
  state.delta_ring.clear();
  state.race_place_ring.clear();
  state.recent_places = RecentPlaces{};
  state.place_ring.clear();
  state.last_hit_at.reset();
  state.last_off.reset();
  state.impact_watch.reset();
  state.impact_clock_prev.reset();
  state.last_pits_at.reset();
  state.last_incident_at.reset();
  state.incident.reset();
  state.hit_impact_peak = 0;
  state.impact_burst = ImpactBurstMark{};
  state.impact_burst_at_hit = ImpactBurstMark{};
  state.slowed_this_lap = false;
  // The lap in progress is measured afresh from the next reading.
  state.fuel_lap_use.lap_mark.reset();
  state.energy_lap_use.lap_mark.reset();
  state.tread_mark.reset();
}

}  // namespace wendivalo::engine

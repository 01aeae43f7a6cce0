/*
 * Each tick, turns the player's delta, place, speed, surface and impact readings into slow-downs,
 * offs, hits and one running incident with its cost in seconds. The steps share DigestState and
 * depend on order. Delta samples and hits must come before tick_incident_cost, which looks for
 * entries stamped with this very tick and then overwrites the dents and impact clock that the hit
 * and impact steps compare against. Impact readings go ahead of hits, so that a hit finds the peak
 * of its own tick.
 */
#include "engine/digest/tick_incidents.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "base/numbers.h"
#include "engine/digest/digest_gaps.h"
#include "engine/digest/digest_state.h"
#include "engine/features/feature_registry.h"
#include "engine/verdicts/corner_lookups.h"
#include "engine/verdicts/damage_pace.h"

namespace wendivalo::engine {
namespace {

constexpr double kDeltaKeptS = 30;
constexpr double kPlacesKeptS = 30;
constexpr double kRacePlacesKeptS = 90;
constexpr double kGreenSettleS = 8;  // places jump about right after the green
constexpr double kSlowKmh = 30;
constexpr double kOffAfterSlowS = 5;
constexpr double kBurstGapS = 1;
constexpr double kHitWindowS = 10;
constexpr double kHitMinKmh = 10;
constexpr double kOffMinKmh = 60;
constexpr double kOffGapS = 1;
constexpr double kPitsQuietS = 30;
constexpr double kIncidentGapS = 30;
constexpr double kHardImpact = 500;

// Relies on the ring being in time order, oldest first. A sample exactly keep_s old stays.
template <class T>
void drop_older(base::RingQueue<T>& ring, double t, double keep_s) {
  while (!ring.empty() && t - ring.front().at > keep_s) ring.pop_front();
}

// The smallest delta sampled on the lap; none when the ring holds none of it.
std::optional<double> lap_base_delta(const base::RingQueue<DeltaSample>& ring, std::int16_t lap) {
  std::optional<double> base;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    if (ring[i].lap != lap) continue;
    base = base ? base::nan_min(*base, ring[i].delta) : ring[i].delta;
  }
  return base;
}

// With no sample of the lap, base_found stays false and tick_incident_cost adds no cost until a
// later baseline is found.
void set_baseline(IncidentCost& incident, const base::RingQueue<DeltaSample>& ring,
                  std::int16_t lap) {
  const std::optional<double> base = lap_base_delta(ring, lap);
  incident.base_found = base.has_value();
  incident.base_delta = base.value_or(0);
}

bool off_surface(std::uint8_t surface) { return surface >= 2 && surface <= 4; }
bool serious_surface(std::uint8_t surface) { return surface == 3 || surface == 4; }

}  // namespace

// Ageing runs even on ticks that add nothing, so a long pit stop empties the ring.
void tick_delta_samples(DigestState& state, const TickView& v) {
  if (v.me->best_lap_s && !v.in_pit_lane && v.snapshot->session.in_realtime) {
    state.delta_ring.push_back(DeltaSample{v.t, v.laps, v.player->delta_best_s});
  }
  drop_older(state.delta_ring, v.t, kDeltaKeptS);
}

void tick_slow_downs(DigestState& state, const TickView& v) {
  // The negated comparison makes a NaN speed return as well. A lap count of 0 is left out, so
  // standing at the start is no slow-down.
  if (!(v.player->speed_kmh < kSlowKmh) || v.in_pit_lane || v.me->in_garage || v.laps <= 0 ||
      !v.green) {
    return;
  }
  // A stop right after an off is the same trouble: the off has counted it.
  const bool after_off = state.last_off && v.t - state.last_off->last_at < kOffAfterSlowS;
  // The flag holds until the lap completes, so a lap counts one slow-down at most. It is also set
  // after an off, which keeps the rest of that stop from being counted once the 5 s are over.
  if (!state.slowed_this_lap && !after_off) ++state.lap_incidents;
  state.slowed_this_lap = true;
}

void tick_race_place_ring(DigestState& state, const TickView& v) {
  if (v.race && v.green) {
    // Any tick out of green clears the start, so each restart waits again: green at 100 s gives
    // its first sample at 108 s.
    if (!state.race_green_since) state.race_green_since = v.t;
    // An unknown place (0) would read as a lead and fake places lost.
    if (v.t >= *state.race_green_since + kGreenSettleS && v.me->class_place != 0) {
      state.race_place_ring.push_back(PlaceSample{v.t, v.me->class_place});
    }
  } else {
    state.race_place_ring.clear();
    state.race_green_since.reset();
  }
  drop_older(state.race_place_ring, v.t, kRacePlacesKeptS);
  digest_recent_places_note(state);
}

void tick_impact_readings(DigestState& state, const TickView& v) {
  const double clock = v.player->last_impact_time_s;
  const double force = v.player->last_impact_magnitude;
  std::optional<ImpactWatch>& watch = state.impact_watch;
  // An unchanged impact clock means no new impact, so the same reading is not added to the burst
  // on every tick.
  if (watch && clock == watch->impact_clock) return;
  // The first reading under this state (or after a rewind) is where the game's
  // impact memory stands, not an impact of ours.
  if (!watch && !state.impact_clock_prev) {
    watch = ImpactWatch{clock, v.t, 0};
    return;
  }
  // The window runs from the latest impact, not the first: forces of 300, 200 and 100 at 0, 8 and
  // 16 s still give a peak of 300. A NaN peak gives way to the new force, as it would otherwise
  // win every comparison.
  const double carried = watch && v.t - watch->seen_at <= kHitWindowS ? watch->peak : 0;
  const double peak = std::isnan(carried) || force > carried ? force : carried;
  watch = ImpactWatch{clock, v.t, peak};

  ImpactBurstMark& burst = state.impact_burst;
  // Impacts at most 1 s apart form one burst: 200 and then 300 half a second later give a count of
  // 2, a peak of 300 and a sum of 500.
  if (burst.count != 0 && v.t - burst.last_at > kBurstGapS) burst = ImpactBurstMark{};
  ++burst.count;
  burst.peak = base::nan_max(burst.peak, force);
  burst.sum += force;
  burst.last_at = v.t;

  // The force may be read after the dent shows, so a heavier burst within the window still
  // replaces the one kept at the hit.
  const bool near_hit = !state.last_hit_at || v.t - *state.last_hit_at <= kHitWindowS;
  if (near_hit && (burst.sum > state.impact_burst_at_hit.sum ||
                   burst.peak > state.impact_burst_at_hit.peak)) {
    state.impact_burst_at_hit = burst;
  }
}

void tick_damage_and_hits(DigestState& state, const TickView& v) {
  // Before any tick has read the damage, a damaged car is where we found it.
  if (!state.impact_clock_prev) return;
  const auto& dents = v.player->dents;
  bool increased = false;
  for (std::size_t i = 0; i < dents.size(); ++i) increased |= dents[i] > state.damage_seen[i];
  // Damage passed over here still enters damage_seen later in the tick, so it does not turn into a
  // hit once the car speeds up.
  if (!increased || !(v.player->speed_kmh > kHitMinKmh) || v.in_pit_lane || v.me->in_garage) {
    return;
  }
  // Further damage within 10 s belongs to the same hit, and the state from before its first dent
  // is kept. Each dent restarts the window.
  if (!state.last_hit_at || v.t - *state.last_hit_at > kHitWindowS) {
    state.damage_before_hit = state.damage_seen;
    state.hit_impact_peak = 0;
    state.impact_burst_at_hit =
        v.t - state.impact_burst.last_at <= kHitWindowS ? state.impact_burst : ImpactBurstMark{};
    state.condition_at_hit = {state.car_condition.vehicle_damage,
                              state.car_condition.brake_condition};
    damage_pace_mark_hit(state.damage_pace, v.t);
  }
  state.last_hit_at = v.t;
  if (state.impact_watch && v.t - state.impact_watch->seen_at <= kHitWindowS) {
    state.hit_impact_peak = base::nan_max(state.hit_impact_peak, state.impact_watch->peak);
  }
}

void tick_player_offs(DigestState& state, const TickView& v) {
  if (!v.race || !v.green || !(v.player->speed_kmh > kOffMinKmh) || v.in_pit_lane) return;
  int wheels_off = 0;
  bool serious = false;
  for (const auto& wheel : v.player->wheels) {
    wheels_off += off_surface(wheel.surface) ? 1 : 0;
    serious |= serious_surface(wheel.surface);
  }
  if (wheels_off < 2) return;
  std::optional<LastOff>& off = state.last_off;
  // Ticks off the track at most 1 s apart are one off, counted once, and it stays serious once any
  // of them was.
  if (off && v.t - off->last_at <= kOffGapS) {
    off->last_at = v.t;
    serious |= off->serious;
  } else {
    ++state.lap_incidents;
    const double at_m = v.me->lap_distance_m;
    const std::optional<std::string_view> corner =
        feature_on("s4.off_edge") ? track_nearest_corner(state.corners, at_m, v.lap_m)
                                  : track_previous_corner(state.corners, at_m, v.lap_m);
    off = LastOff{v.t, v.t, std::string(corner.value_or(std::string_view{})), false};
  }
  off->serious = serious;
}

void tick_incident_cost(DigestState& state, const TickView& v) {
  const snapshot::PlayerSnapshot& p = *v.player;
  bool repaired = false;
  for (std::size_t i = 0; i < p.dents.size(); ++i) repaired |= p.dents[i] < state.damage_seen[i];
  // One dent getting smaller counts as a repair and moves the whole baseline to the present
  // damage.
  if (repaired) state.damage_before_hit = p.dents;
  state.damage_seen = p.dents;
  // Kept before the overwrite, as the hard-impact test below needs the last tick's clock.
  const std::optional<double> clock_before = state.impact_clock_prev;
  state.impact_clock_prev = p.last_impact_time_s;
  if (v.in_pits) state.last_pits_at = v.t;

  const bool finishing =
      v.snapshot->session.phase == snapshot::SessionPhase::checkered && !state.finished;
  const bool tracking = !v.in_pits && (v.green || finishing) &&
                        (feature_on("s2.incident_cost") || feature_on("s3.trend_own_loss"));
  // Emptying the ring keeps places from before a pit visit or yellow from being compared with
  // those after it.
  if (!tracking) {
    state.place_ring.clear();
    return;
  }

  const std::uint8_t place = v.me->class_place;  // 0 unknown
  if (v.race && place != 0 &&
      (!state.race_green_since || v.t - *state.race_green_since >= kGreenSettleS)) {
    state.place_ring.push_back(PlaceSample{v.t, place});
  }
  drop_older(state.place_ring, v.t, kPlacesKeptS);

  bool sampled = false;
  bool lost = false;
  std::uint8_t best = place;
  if (!state.place_ring.empty()) {
    sampled = true;
    best = state.place_ring[0].class_place;
    for (std::size_t i = 1; i < state.place_ring.size(); ++i) {
      best = std::min(best, state.place_ring[i].class_place);
    }
    // Places given away in a pit stop are no incident.
    const bool pits_behind = !state.last_pits_at || v.t - *state.last_pits_at > kPitsQuietS;
    // With a best of 4th in the last 30 s, 6th counts as lost and 5th does not.
    lost = place != 0 && place >= best + 2 && pits_behind;
  }

  bool hit = false;
  if (state.last_hit_at && *state.last_hit_at == v.t) {
    hit = true;
  } else if (clock_before && *clock_before != p.last_impact_time_s &&
             p.last_impact_magnitude >= kHardImpact) {
    hit = p.speed_kmh > kHitMinKmh;
  }
  const bool slow = v.laps > 0 && p.speed_kmh < kSlowKmh;
  if (hit || slow) state.last_incident_at = v.t;

  if (hit || slow || lost) {
    std::optional<IncidentCost>& incident = state.incident;
    // Trouble within 30 s of the last extends the incident; anything later replaces it.
    if (incident && v.t - incident->last_at <= kIncidentGapS) {
      incident->last_at = v.t;
      incident->hit |= hit;
      incident->slow |= slow;
      if (v.laps != incident->lap) {
        // The new lap's delta starts afresh: measure from its best so far and
        // carry what the old lap had lost.
        set_baseline(*incident, state.delta_ring, v.laps);
        incident->carry = incident->cost;
        incident->lap = v.laps;
      }
    } else {
      IncidentCost fresh;
      set_baseline(fresh, state.delta_ring, v.laps);
      fresh.started_at = v.t;
      fresh.last_at = v.t;
      fresh.places_checked = sampled;
      // The present place may be missing from the ring while the green settles, so it is compared
      // as well.
      fresh.best_place = place != 0 ? std::min(best, place) : best;
      fresh.lap = v.laps;
      fresh.hit = hit;
      fresh.slow = slow;
      incident = fresh;
    }
  }

  if (state.delta_ring.empty() || !state.incident) return;
  const DeltaSample& newest = state.delta_ring.back();
  IncidentCost& incident = *state.incident;
  // A stale sample or one from another lap has no common baseline. With 1.5 s carried, a base of
  // 0.1 and a delta of 0.6, the cost is 2.0 s; time won back never lowers it.
  if (newest.at == v.t && incident.base_found && incident.lap == newest.lap) {
    const double candidate = newest.delta + incident.carry - incident.base_delta;
    if (!std::isnan(candidate)) incident.cost = std::max(incident.cost, candidate);
  }
}

}  // namespace wendivalo::engine

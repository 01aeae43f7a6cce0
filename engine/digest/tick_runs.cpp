/*
 * Builds the player's lap and run history by comparing the current tick with what DigestState kept
 * from earlier ones. The lap step marks out and cool laps by number, the tyre step opens a new run
 * on leaving the pits and gathers temperatures and pressures, and the last step adds a finished
 * lap to the run if it was neither out nor cool. That last step reads what the others wrote on the
 * same tick, so their order matters.
 */
#include "engine/digest/tick_runs.h"

#include <array>
#include <cstddef>

#include "base/numbers.h"
#include "engine/digest/digest_state.h"
#include "engine/digest/tick_laps.h"

namespace wendivalo::engine {
namespace {

// A push lap turns cool below this speed out of the pit lane, or this far
// behind the best lap.
constexpr double kCoolSpeedKmh = 30;
constexpr double kCoolDeltaS = 2;
// Pressures are summed only at speed, tyre peaks a little below it.
constexpr double kPressureSpeedKmh = 100;
constexpr double kPeakTyreSpeedKmh = 60;

void track_lap_kind(DigestState& state, const TickView& v) {
  const bool first = state.lap_follows == kLapFollowsNothingSeen;
  // Rewritten on every tick in the pits, so the lap number the car leaves with ends up as the out
  // lap.
  if (v.in_pits || first) state.out_lap = v.laps;
  if (first) {
    state.lap_started_at = v.t;
    state.lap_number_seen = v.laps;
    state.lap_follows = kLapFollowsOutLap;
  } else if (v.laps != state.lap_number_seen) {
    // Judged before lap_number_seen moves on: on track with out_lap 3 and laps going from 3 to 4,
    // the new lap follows an out lap.
    const bool ended_out_lap = state.out_lap && *state.out_lap == state.lap_number_seen;
    state.lap_follows = ended_out_lap ? kLapFollowsOutLap : kLapFollowsLap;
    state.lap_started_at = v.t;
    state.lap_number_seen = v.laps;
  }

  const snapshot::PlayerSnapshot& player = *v.player;
  const bool out = state.out_lap && *state.out_lap == v.laps;
  const bool cool = (state.cool_lap && *state.cool_lap == v.laps) || player.lap_invalid;
  if (out || cool) return;
  const bool hit_now = state.last_hit_at && *state.last_hit_at == v.t;
  const bool crawling = player.speed_kmh < kCoolSpeedKmh && !v.in_pit_lane;
  const bool off_pace = v.me->best_lap_s && player.delta_best_s > kCoolDeltaS;
  if (hit_now || crawling || off_pace) state.cool_lap = v.laps;
}

void track_best_lap(DigestState& state, const TickView& v) {
  if (v.me->best_lap_s == state.best_lap_seen) return;
  state.previous_best_lap = state.best_lap_seen;
  state.best_lap_seen = v.me->best_lap_s;
}

void track_tyres(DigestState& state, const TickView& v) {
  const snapshot::PlayerSnapshot& player = *v.player;
  const std::array<snapshot::WheelSnapshot, 4>& wheels = player.wheels;
  const bool pits_now = v.in_pits;
  // True only on the first tick out of the pits, so a run's record lasts through the stop and is
  // wiped as the next run begins.
  if (!pits_now && state.was_in_pits) {
    state.run_laps.clear();
    state.run_start_tread = worst_tread(player);
    state.run_peak_tyre.reset();
    state.lap_pressures.reset();
  }
  const bool pressures_known = wheels[0].pressure_kpa > 0 && wheels[1].pressure_kpa > 0 &&
                               wheels[2].pressure_kpa > 0 && wheels[3].pressure_kpa > 0;
  if (player.speed_kmh > kPressureSpeedKmh && !pits_now && pressures_known) {
    PressureSums& sums = state.pressure_sums;
    sums.front += (wheels[0].pressure_kpa + wheels[1].pressure_kpa) / 2;
    sums.rear += (wheels[2].pressure_kpa + wheels[3].pressure_kpa) / 2;
    ++sums.count;
  }
  if (player.speed_kmh > kPeakTyreSpeedKmh && !pits_now) {
    // Among equal temperatures the higher wheel wins.
    std::size_t hottest = 0;
    for (std::size_t w = 1; w < wheels.size(); ++w) {
      if (!base::total_order_less(wheels[w].carcass_temp_c, wheels[hottest].carcass_temp_c))
        hottest = w;
    }
    const double tyre_c = wheels[hottest].carcass_temp_c;
    // Only a strictly hotter reading replaces the peak; a later tie keeps the wheel recorded
    // first.
    if (!state.run_peak_tyre || base::total_order_less(state.run_peak_tyre->tyre_c, tyre_c)) {
      state.run_peak_tyre = RunPeakTyre{tyre_c, hottest};
    }
  }
  state.was_in_pits = pits_now;
}

void track_run_laps(DigestState& state, const TickView& v) {
  const bool lap_done_now = state.lap_done_at && *state.lap_done_at == v.t;
  if (!lap_done_now) return;
  const bool ended_cool = state.cool_lap && v.laps == *state.cool_lap + 1;
  // lap_follows describes the lap that just ended, so an out lap is dropped here; cool_lap 6 with
  // laps now 7 drops a cool one.
  if (state.lap_follows == kLapFollowsLap && !ended_cool && !state.recent_laps.empty()) {
    state.run_laps.push_back(state.recent_laps.back());
    const PressureSums& sums = state.pressure_sums;
    // Without samples the division would be by zero, so the earlier averages stay.
    if (sums.count > 0)
      state.lap_pressures = LapPressures{sums.front / sums.count, sums.rear / sums.count};
  }
  // Cleared even when the lap was not kept, or its samples would leak into the next lap's
  // averages.
  state.pressure_sums = PressureSums{};
}

}  // namespace

// Tyres go before run laps, so a new run is cleared before a lap is added and this tick's
// pressures are in the sums before they are averaged.
void tick_run_record(DigestState& state, const TickView& v) {
  track_lap_kind(state, v);
  track_best_lap(state, v);
  track_tyres(state, v);
  track_run_laps(state, v);
}

}  // namespace wendivalo::engine

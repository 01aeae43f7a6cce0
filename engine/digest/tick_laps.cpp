#include "engine/digest/tick_laps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/bounded_history.h"
#include "base/joined_key.h"
#include "base/numbers.h"
#include "engine/digest/crash_cause.h"
#include "engine/digest/digest_state.h"
#include "engine/features/feature_registry.h"
#include "engine/verdicts/corner_lookups.h"
#include "engine/verdicts/corner_passes.h"
#include "engine/verdicts/damage_pace.h"
#include "engine/verdicts/lap_use.h"
#include "engine/verdicts/reference_laps.h"
#include "engine/verdicts/slip_episodes.h"

namespace wendivalo::engine {
namespace {

// Some games give the new lap time a little after the lap count rises; an
// unchanged time is taken as a lap of the same time once this has passed.
constexpr double kSameTimeLapWaitS = 5;
// The traffic verdict: a lap this much slower than the median of the recent
// laps, with other-class cars met, was lost to them.
constexpr double kTrafficLossMinS = 0.8;
constexpr double kTrafficLossMaxS = 6;
constexpr std::size_t kTrafficLapsNeeded = 3;
constexpr double kFuelUseMin = 0.1;

bool is_lap(std::optional<std::int16_t> mark, int lap) { return mark && *mark == lap; }

// The game's laps as the analysers count them; a count below 0 is none yet.
std::uint16_t analyser_lap(std::int16_t laps) {
  return static_cast<std::uint16_t>(std::max<std::int16_t>(laps, 0));
}

void traffic_verdict(DigestState& state, const TickView& v, double lap) {
  TrafficLap& verdict = state.traffic_lap;
  verdict.at = v.t;
  const std::size_t skip =
      state.recent_laps.size() - std::min(state.recent_laps.size(), kRecentLapsKept);
  const std::size_t n = state.recent_laps.size() - skip;
  if (n < kTrafficLapsNeeded) {
    verdict.flag = false;
    return;
  }
  // At most five laps: an insertion sort in place.
  std::array<double, kRecentLapsKept> sorted{};
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t j = i;
    const double lap_s = state.recent_laps[skip + i];
    for (; j > 0 && base::total_order_less(lap_s, sorted[j - 1]); --j) sorted[j] = sorted[j - 1];
    sorted[j] = lap_s;
  }
  const double lost = lap - sorted[n / 2];
  verdict.flag = lost >= kTrafficLossMinS && lost <= kTrafficLossMaxS &&
                 state.traffic_lap_count >= 1 && !state.hit_or_off_this_lap &&
                 !state.slowed_this_lap;
  verdict.lost_s = lost;
  verdict.cars = state.traffic_lap_count;
}

// The count of the lap a new time belongs to: the lap before when the count
// has risen since the last time, the lap still counted when the time came
// first (or the game holds the count at the flag).
int timed_lap(const DigestState& state, const TickView& v) {
  const bool count_held = state.laps_at_lap_seen && v.laps <= *state.laps_at_lap_seen;
  return count_held ? v.laps : v.laps - 1;
}

bool yellow_on_lap(const DigestState& state, int lap) {
  return is_lap(state.fcy_lap, lap) || is_lap(state.fcy_lap_before, lap);
}

void complete_lap(DigestState& state, const TickView& v, double lap) {
  const bool yellow_lap = yellow_on_lap(state, timed_lap(state, v));
  state.last_lap_seen = lap;
  state.laps_at_lap_seen = v.laps;
  state.lap_rise_at.reset();
  state.finish_rise = false;
  traffic_verdict(state, v, lap);
  state.traffic_lap_count = 0;
  state.traffic_lap_cars.clear();
  state.hit_or_off_this_lap = false;
  state.lap_done_at = v.t;
  if (!state.first_lap_s) state.first_lap_s = lap;

  base::bounded_push(state.recent_laps, lap, kRecentLapsKept);

  // The first lap of a stint never counts as clean of a yellow.
  state.stint_laps.push_back(
      StintLapEntry{lap, state.lap_incidents, !state.stint_laps.empty() && !yellow_lap});
  state.lap_incidents = 0;

  const bool slowed = state.slowed_this_lap;
  state.slowed_this_lap = false;
  damage_pace_add_lap(state.damage_pace, v.t, lap, v.me->last_lap_sectors, !slowed && !yellow_lap);
  base::bounded_push(state.recent_lap_marks, RecentLapMark{v.t, lap, slowed}, kRecentLapsKept);
}

void lap_use(LapUseTracker& tracker, std::optional<double>& last_lap, const TickView& v,
             double level, double min_use, std::optional<std::int16_t> fcy_lap, bool dirty,
             bool median) {
  const LapUseResult result =
      median ? rolling_median_push(tracker, v.laps, level, min_use, fcy_lap, dirty)
             : smoothed_use_push(tracker.lap_mark, tracker.use_per_lap, v.laps, level, min_use,
                                 fcy_lap);
  if (result.accepted) last_lap = result.use;
}

void remember_fuel(DigestState& state, const TickView& v) {
  const std::optional<double>& per_lap = state.fuel_lap_use.use_per_lap;
  if (!per_lap || !(*per_lap > 0)) return;
  const std::string& track = v.snapshot->session.track_name;
  const std::string& car = v.player->car_model.empty() ? v.me->vehicle : v.player->car_model;
  if (!state.fuel_memory) state.fuel_memory.emplace();
  FuelMemory& memory = *state.fuel_memory;
  if (!base::joined_key_is(memory.key, {track, car}))
    base::joined_key_assign(memory.key, {track, car});
  memory.fuel_per_lap = *per_lap;
  memory.best_lap = v.me->best_lap_s;
}

ControlLap control_lap_of(const ControlLaps& controls, const SlipTracker& slips) {
  const ControlSetting& start = *controls.start;
  const ControlSetting& latest = *controls.latest;
  ControlLap lap{latest.bias, latest.tc, latest.abs, 0, 0, 0, false};
  for (const SlipEpisode& episode : slips.last_lap) {
    if (episode.kind == SlipKind::spin) {
      if (episode.axle == SlipAxle::rear) lap.rear_spin_s += episode.secs;
    } else if (episode.axle == SlipAxle::front) {
      ++lap.front_locks;
    } else {
      ++lap.rear_locks;
    }
  }
  lap.unchanged = controls.clean && same_control_setting(start, latest);
  return lap;
}

void tick_control_laps(DigestState& state, const TickView& v) {
  ControlLaps& controls = state.control_laps;
  const ControlSetting current{v.player->rear_brake_bias, v.player->aids.tc, v.player->aids.abs};
  if (v.laps != controls.lap) {
    // A jump of more than one lap leaves nothing to compare.
    if (v.laps != controls.lap + 1) {
      controls.laps.clear();
    } else if (controls.start && controls.latest) {
      base::bounded_push(controls.laps, control_lap_of(controls, state.slip_laps),
                         kControlLapsKept);
    }
    controls.lap = v.laps;
    controls.clean = true;
    controls.start = current;
  } else if (!controls.start) {
    controls.start = current;
  }
  controls.latest = current;
  controls.clean = controls.clean && v.racing;
}

}  // namespace

double worst_tread(const snapshot::PlayerSnapshot& player) {
  double worst = 1;
  for (const snapshot::WheelSnapshot& wheel : player.wheels)
    worst = base::nan_min(worst, wheel.wear);
  return worst;
}

void tick_lap_completion(DigestState& state, const TickView& v) {
  // A rewind or restart takes the count back.
  if (state.laps_at_lap_seen && v.laps < *state.laps_at_lap_seen) state.laps_at_lap_seen = v.laps;
  const bool finished = v.me->status == snapshot::CarStatus::finished;
  if (finished && !state.player_finished && state.laps_at_lap_seen &&
      *state.laps_at_lap_seen == v.laps) {
    state.finish_rise = true;
  }
  state.player_finished = finished;
  bool count_rose =
      (state.laps_at_lap_seen && v.laps > *state.laps_at_lap_seen) || state.finish_rise;
  // A game that gives the new time a moment before the count: the rise
  // belongs to the lap just completed, not to a lap of equal time.
  if (count_rose && state.lap_done_at && v.t - *state.lap_done_at < kSameTimeLapWaitS) {
    state.laps_at_lap_seen = v.laps;
    state.finish_rise = false;
    count_rose = false;
  }
  if (!count_rose) state.lap_rise_at.reset();

  const std::optional<double>& last = v.me->last_lap_s;
  if (!last) return;
  const double lap = *last;
  if (!state.last_lap_seen || !(lap == *state.last_lap_seen)) {
    complete_lap(state, v, lap);
    return;
  }
  // The same time again: a lap of exactly that time once the count has
  // risen and no new time came within the wait.
  if (!count_rose) return;
  if (!state.lap_rise_at) state.lap_rise_at = v.t;
  if (v.t - *state.lap_rise_at >= kSameTimeLapWaitS) complete_lap(state, v, lap);
}

void tick_consumables(DigestState& state, const TickView& v) {
  const snapshot::PlayerSnapshot& player = *v.player;
  // The lap that ends now is dirty when it touched the pit lane, this tick included.
  const bool dirty = state.fuel_lap_dirty || v.in_pit_lane;
  const std::optional<LapMark>& fuel_mark = state.fuel_lap_use.lap_mark;
  state.fuel_lap_dirty = fuel_mark && fuel_mark->lap < v.laps ? v.in_pit_lane : dirty;

  const bool median = feature_on("pe.fuel_use");
  lap_use(state.fuel_lap_use, state.fuel_last_lap, v, player.fuel, kFuelUseMin, state.fcy_lap,
          dirty, median);
  const double energy = player.virtual_energy;
  if (energy > 0.001) state.energy_seen = true;
  lap_use(state.energy_lap_use, state.energy_last_lap, v, energy, 0, state.fcy_lap, dirty, median);
  smoothed_use_push(state.tread_mark, state.tread_per_lap, v.laps, worst_tread(player), 0,
                    state.fcy_lap);
  remember_fuel(state, v);
}

void tick_corner_analysers(DigestState& state, const TickView& v) {
  const snapshot::GameSnapshot& snap = *v.snapshot;
  const snapshot::PlayerSnapshot& player = *v.player;
  const std::string& track = snap.session.track_name;
  // Reused so the key costs no allocation on every tick.
  thread_local std::string f1_key;
  std::string_view key = track;
  if (snap.sim == snapshot::Sim::f1) {
    f1_key.assign("f1:");
    f1_key.append(track);
    key = f1_key;
  }
  const bool not_out_lap = v.race || !is_lap(state.out_lap, v.laps);
  const double distance = v.me->lap_distance_m;
  const std::uint16_t lap = analyser_lap(v.laps);
  const PassReadings readings{player.speed_kmh, player.brake, player.throttle, player.tc_active,
                              player.abs_active};
  track_record_corner_passes(state.corners, v.t, key, v.lap_m, lap, distance, v.racing, not_out_lap,
                             readings);

  const std::optional<std::string_view> near =
      track_corner_name_near(state.corners, distance, v.lap_m);
  const std::optional<std::string_view> last =
      track_previous_corner(state.corners, distance, v.lap_m);
  crash_cause(state.crash, v.t, snap, v.racing, state.corners);
  // A spin the crash tracker explains is no slip of the driver's.
  const bool spin_explained =
      state.crash.spinning && state.crash.cause_ready && feature_on("s4.crash_cause");
  SlipReadings slip{player.speed_kmh, player.brake, player.throttle, player.steering, {}};
  for (std::size_t w = 0; w < slip.wheel_slip.size(); ++w)
    slip.wheel_slip[w] = player.wheels[w].slip;
  track_passes_new_lap(state.slip_laps, v.t, lap, v.racing && !spin_explained, near, last, slip);

  tick_control_laps(state, v);
  reference_laps_update(state.reference_laps, v.t, snap, v.lap_m);
}

}  // namespace wendivalo::engine

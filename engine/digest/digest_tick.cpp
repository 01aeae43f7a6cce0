/*
 * Updates the digest state from one snapshot by running a fixed sequence of small steps, each
 * taking the shared DigestState and the view made from the snapshot. The steps defined here handle
 * the starting class place, rival lap times, penalties, yellows and stints, pit laps, tyres,
 * temperatures and the pit box. They talk to each other and to later ticks only through the state,
 * so their order in digest_tick is part of the behaviour. Much of the state is latched: set on one
 * tick, then left alone until a stated event clears it.
 */
#include "engine/digest/digest_tick.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "engine/digest/rest_ingest.h"
#include "engine/digest/tick_field.h"
#include "engine/digest/tick_incidents.h"
#include "engine/digest/tick_laps.h"
#include "engine/digest/tick_runs.h"
#include "engine/digest/tick_view.h"
#include "engine/events/results_stream.h"
#include "engine/features/feature_registry.h"
#include "engine/records/tyre_band.h"
#include "engine/verdicts/damage_pace.h"
#include "engine/verdicts/lap_wrap.h"
#include "engine/verdicts/pit_loss.h"
#include "engine/verdicts/tyre_verdict.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;

// A track reading at or below this is no reading.
constexpr double kTrackTempFloorC = -50;
// The penalty outstanding at the first tick is held back this long (session clock).
constexpr double kEarlyPenaltyHoldS = 2;

// The player's class place at the race's first green tick.
void tick_start_class_place(DigestState& state, const TickView& v) {
  // Once set, the place is never recomputed here. If neither a qualifying place nor a class place
  // is known, it stays unset and the next green race tick tries again.
  if (state.start_class_place || !v.green || !v.race) return;
  if (const auto grid = v.me->qualifying_place) {
    int place = 1;
    for (const CarSnapshot& car : v.snapshot->cars) {
      // Turns an overall grid place into a class place by counting class rivals ahead. Fifth on
      // the grid with class rivals in first and third gives place 3. Rivals without a qualifying
      // place are not counted.
      if (is_class_rival(car, v) && car.qualifying_place && *car.qualifying_place < *grid) ++place;
    }
    // The field holds eight bits, so the count is capped at 255 instead of wrapping round.
    state.start_class_place = static_cast<std::uint8_t>(std::min(place, 255));
  } else if (v.me->class_place != 0) {
    state.start_class_place = v.me->class_place;
  }
}

void tick_rival_pace_laps(DigestState& state, const TickView& v) {
  for (const CarSnapshot& car : v.snapshot->cars) {
    if (is_class_rival(car, v) && !car.in_pits) {
      // The same last lap time is handed over on every tick until the car sets another; nothing
      // here tells a new lap from a repeated one.
      damage_pace_add_rival_lap(state.damage_pace, v.t, car.car_id, car.last_lap_s);
    }
  }
}

void tick_penalties(DigestState& state, const TickView& v) {
  const snapshot::GameSnapshot& snap = *v.snapshot;
  // The last penalty the lines give stands, as a scan of every line would find.
  PenaltyLinesRead& read = state.penalty_lines;
  // Only lines not read before are parsed, from the mark kept in the state. The lines are read for
  // one driver's name, so a change of driver sends the scan back to the first line.
  std::size_t from = stream_first_unread(snap.penalties, read.mark);
  if (read.driver != v.me->driver) {
    read.driver = v.me->driver;
    from = 0;
  }
  // A scan from the first line rebuilds the answer, so a result from an earlier list or driver
  // must not survive it.
  if (from == 0) read.latest.reset();
  for (std::size_t i = from; i < snap.penalties.size(); ++i) {
    const std::optional<PenaltyItem> item = lmu_results_penalties(snap.penalties[i], read.driver);
    if (const auto* given = item ? std::get_if<Penalty>(&*item) : nullptr) {
      read.latest = PenaltyDetails{given->kind, given->seconds, given->reason};
    }
  }
  stream_mark_read(snap.penalties, from, read.mark);
  // The order decides which source wins: the lines first, then this tick's events for the player's
  // car, which overwrite them. The count comes last, because a car with no penalty outstanding has
  // no details, whatever the other two gave.
  if (read.latest) state.penalty_details = read.latest;
  for (const snapshot::F1PenaltyEvent& event : snap.penalty_events) {
    if (static_cast<std::int32_t>(event.car_id) != v.me->car_id) continue;
    if (const auto* issued = std::get_if<snapshot::F1PenaltyIssued>(&event.kind)) {
      state.penalty_details = PenaltyDetails{issued->label, issued->seconds, issued->reason};
    }
  }
  if (v.me->penalty_count == 0) state.penalty_details.reset();

  const double clock = snap.session.time_s;
  // Only a penalty already there on the first tick starts the hold; one given later never does.
  // The hold ends when the count falls to zero, when details are known, or after two seconds:
  // started at clock 10.0, it is gone at 12.0.
  if (!state.first_tick_done) {
    if (v.me->penalty_count >= 1) state.early_penalty_clock = clock;
  } else if (v.me->penalty_count == 0) {
    state.early_penalty_clock.reset();
  }
  if (state.early_penalty_clock &&
      (state.penalty_details || clock - *state.early_penalty_clock >= kEarlyPenaltyHoldS)) {
    state.early_penalty_clock.reset();
  }
  // Set last, since the test above must still see false during the first tick.
  state.first_tick_done = true;
}

// The yellow's lap mark, the car-condition part's caution, and the stint.
void tick_yellow_and_stint(DigestState& state, const TickView& v) {
  RestState& condition = state.car_condition;
  if (v.yellow) {
    // While the yellow lasts, fcy_lap follows the player's lap count, and fcy_lap_before keeps the
    // value it replaced. A yellow running from lap 7 into lap 8 leaves 7 and 8.
    if (state.fcy_lap != v.laps) state.fcy_lap_before = state.fcy_lap;
    state.fcy_lap = v.laps;
    // Drivers are collected only on the tick the yellow begins, so usage rows added later under
    // the same yellow do not add theirs.
    if (!condition.under_caution) {
      for (const auto& [driver, rows] : condition.usage_rows) {
        condition.caution_drivers.insert(driver);
      }
    }
    condition.under_caution = true;
  } else {
    condition.under_caution = false;
  }
  // The pit lane ends the stint. The next one starts on the first racing tick outside it, not at
  // the pit exit itself, if the car is not racing yet.
  if (v.in_pit_lane) {
    state.stint_laps.clear();
    state.stint_started_at.reset();
    state.lap_incidents = 0;
  } else if (v.racing && !state.stint_started_at) {
    state.stint_started_at = v.t;
  }
}

void tick_pit_laps(DigestState& state, const TickView& v) {
  for (const CarSnapshot& car : v.snapshot->cars) {
    // Overwritten on each tick spent in the pits or garage, so the value left behind is the lap
    // count at the rival's last such tick.
    if (&car != v.me && (car.in_pits || car.in_garage)) state.rival_pit_laps[car.car_id] = car.laps;
  }
  if (v.me->in_pits || v.me->in_garage) state.last_pit_lap = v.laps;
}

void tick_tyre_verdict(DigestState& state, const TickView& v) {
  if (!feature_on("pe.tyre_state")) return;
  std::array<double, 4> carcass{};
  for (std::size_t w = 0; w < carcass.size(); ++w) carcass[w] = v.player->wheels[w].carcass_temp_c;
  verdict_tyre(state.tyre_verdict, v.t, carcass, tyre_optimal_temp(*v.player));
}

void tick_session_temps(DigestState& state, const TickView& v) {
  const snapshot::SessionSnapshot& session = v.snapshot->session;
  const std::string_view kind = snapshot::session_kind_word(session.session_kind);
  const auto number = static_cast<std::uint32_t>(session.session_number);
  // A new session drops the old green-flag temperature before the reading is checked, so it goes
  // even if the new session has no track temperature yet.
  if (state.green_track_c &&
      (state.green_track_c->kind != kind || state.green_track_c->number != number)) {
    state.green_track_c.reset();
  }
  // Written as a negated comparison so that NaN is also treated as no reading. The latest
  // temperatures then keep their previous values.
  if (!(session.track_temp_c > kTrackTempFloorC)) return;
  if (v.green && !state.green_track_c) {
    state.green_track_c = GreenTrackTemp{std::string(kind), number, session.track_temp_c};
  }
  LatestTemps& latest = state.latest_temps;
  latest.kind.assign(kind);
  latest.clock_s = session.time_s;
  latest.track_c = session.track_temp_c;
  latest.number = number;
  latest.air_c = session.air_temp_c;
}

// The distance to the box is handed in for one tick only.
void tick_pit_box(DigestState& state, const TickView& v) {
  const std::optional<double> d = state.pit_box_distance;
  // Cleared before any test, so a distance that is rejected below cannot be used on a later tick.
  state.pit_box_distance.reset();
  if (!d || !(*d > 0 && *d < v.lap_m) || v.in_pit_lane) return;
  // Stores the box as a position on the lap. With a 5000 m lap, the car at 4800 m and the box 300
  // m ahead, the sum is 5100 m, past the line, hence the wrap.
  state.pit_box_lap_m = lap_wrap(*d + v.me->lap_distance_m, v.lap_m);
}

}  // namespace

void digest_tick(DigestState& state, double t, const snapshot::GameSnapshot& snapshot) {
  const std::optional<TickView> view = tick_view(snapshot, t);
  if (!view) return;
  const TickView& v = *view;

  // Le Mans Ultimate's car condition comes from its REST answers instead.
  if (snapshot.sim != snapshot::Sim::lmu) digest_car_condition(state.car_condition, *v.player);
  tick_start_class_place(state, v);
  tick_delta_samples(state, v);
  tick_slow_downs(state, v);
  tick_traffic_near(state, v);
  tick_lap_completion(state, v);
  tick_rival_pace_laps(state, v);
  tick_yellow_pitters(state, v);
  if (v.race) tick_rival_clean_laps(state, v);
  tick_penalties(state, v);
  tick_consumables(state, v);
  tick_yellow_and_stint(state, v);
  tick_corner_analysers(state, v);
  tick_pit_laps(state, v);
  // Steps above this line still see the previous tick's time in last_tick_at; those below see the
  // current one. Moving a step across it changes what it reads.
  state.last_tick_at = t;
  tick_race_place_ring(state, v);
  tick_impact_readings(state, v);
  tick_tyre_verdict(state, v);
  tick_damage_and_hits(state, v);
  tick_session_temps(state, v);
  tick_player_offs(state, v);
  tick_incident_cost(state, v);
  digest_update_running_cars(state.running_cars, t, snapshot.cars, v.yellow);
  tick_pit_box(state, v);
  tick_field_pass(state, v);
  if (v.race) return;
  tick_run_record(state, v);
}

}  // namespace wendivalo::engine

/*
 * Builds a complete game snapshot from the F1 state without changing the state. Views of the used
 * car slots come first, and the session part, the player part, the car list and the contact
 * records all draw on them. The player's view may be missing while his raw records exist, so it
 * travels as a pointer that can be null and each part has a fallback. Game codes pass through
 * words from the name tables before they become snapshot values, with a default for words that
 * don't match. A second, cheaper entry point gives a few link facts without building any views.
 */
#include "f1/state_to_snapshot.h"

#include "snapshot/car_order.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "f1/names.h"
#include "f1/state_lists.h"

namespace wendivalo::f1 {
namespace {

using snapshot::CarSnapshot;
using snapshot::GameSnapshot;
using snapshot::PlayerSnapshot;
using snapshot::SessionPhase;
using snapshot::SessionSnapshot;

// Dividing by a double keeps the milliseconds: 83456 gives 83.456.
constexpr double ms_to_s(std::uint32_t ms) { return ms / 1000.0; }

// The game's phase before it is folded into the snapshot's words: a full
// safety car and a virtual one both read "full_course_yellow" there.
enum class GamePhase { stopped, safety_car, virtual_safety_car, formation, checkered, countdown, green };

// The order of the tests is the priority. A red flag beats everything, and an active safety car
// status hides the chequered flag. Countdown needs a race with lights showing that have not yet
// gone out; with no session packet the kind is unknown, so countdown can't occur.
GamePhase game_phase(const F1State& state, snapshot::SessionKind kind) {
  if (state.red_flag) return GamePhase::stopped;
  if (state.session) {
    switch (state.session->safety_car_status) {
      case 1: return GamePhase::safety_car;
      case 2: return GamePhase::virtual_safety_car;
      case 3: return GamePhase::formation;
      default: break;
    }
  }
  if (state.chequered_flag) return GamePhase::checkered;
  if (kind == snapshot::SessionKind::race && state.start_lights != 0 && !state.lights_out) {
    return GamePhase::countdown;
  }
  return GamePhase::green;
}

SessionPhase phase_word(GamePhase phase) {
  switch (phase) {
    case GamePhase::stopped: return SessionPhase::stopped;
    case GamePhase::safety_car: return SessionPhase::full_course_yellow;
    case GamePhase::virtual_safety_car: return SessionPhase::full_course_yellow;
    case GamePhase::formation: return SessionPhase::formation;
    case GamePhase::checkered: return SessionPhase::checkered;
    case GamePhase::countdown: return SessionPhase::countdown;
    case GamePhase::green: return SessionPhase::green;
  }
  // Reached only by a value outside the enum; the switch has no default, so a compiler that checks
  // switches can point out a phase added later.
  return SessionPhase::green;
}

// Restores the difference that phase_word folds away: full and virtual safety cars share one
// session phase but get separate values here.
std::optional<snapshot::SafetyCar> safety_car_word(GamePhase phase) {
  switch (phase) {
    case GamePhase::safety_car: return snapshot::SafetyCar::full;
    case GamePhase::virtual_safety_car: return snapshot::SafetyCar::virtual_;
    case GamePhase::formation: return snapshot::SafetyCar::formation;
    case GamePhase::stopped:
    case GamePhase::checkered:
    case GamePhase::countdown:
    case GamePhase::green: return std::nullopt;
  }
  return std::nullopt;
}

double rain_of(std::string_view weather) {
  if (weather == "light_rain") return 0.3;
  if (weather == "heavy_rain") return 0.6;
  if (weather == "storm") return 1.0;
  return 0;
}

// A sector is yellow when some yellow span overlaps it; comparisons are strict
// so a span that only touches a boundary stays out of the neighbour.
std::array<std::int8_t, 3> sector_flags(const F1Session& session) {
  // Equal thirds stand in until the session gives a positive length and sector starts in rising
  // order; this also keeps a zero length out of the division.
  double s2 = 1.0 / 3.0;
  double s3 = 2.0 / 3.0;
  const double length = session.track_length_m;
  if (length > 0 && 0 < session.sector2_lap_distance_start_m &&
      session.sector2_lap_distance_start_m < session.sector3_lap_distance_start_m) {
    s2 = session.sector2_lap_distance_start_m / length;
    s3 = session.sector3_lap_distance_start_m / length;
  }
  std::array<std::int8_t, 3> flags{};
  for (const F1ZoneRange& span : f1_yellow_zone_ranges(session.marshal_zones)) {
    if (span.start < s2 && span.end > 0) flags[0] = 1;
    if (span.start < s3 && span.end > s2) flags[1] = 1;
    if (span.start < 1.0 && span.end > s3) flags[2] = 1;
  }
  return flags;
}

// Searches by car slot, since the views skip unused slots. The pointer refers into `views` and
// holds only while that vector is alive and unchanged; null means the slot has no view.
const F1CarView* view_of(const std::vector<F1CarView>& views, std::size_t car_index) {
  for (const F1CarView& view : views) {
    if (view.car_index == car_index) return &view;
  }
  return nullptr;
}

// `me` is null when the player's slot has no view; the name then keeps its default and in_realtime
// is false. Without a session packet the track and kind are unknown, but clock, flashback and
// phase are still filled in.
SessionSnapshot session_part(const F1State& state, const F1CarView* me) {
  SessionSnapshot s;
  if (state.flashback) {
    s.flashback = snapshot::Flashback{state.flashback->to_time_s, state.flashback->from_time_s,
                                      static_cast<std::int32_t>(state.flashback_count)};
  }
  if (me) s.player_name = me->driver_name;
  s.time_s = state.session_time_s;
  s.session_id = state.session_uid;
  s.session_number = 1;  // numbered later from game_session_type
  s.in_realtime = me && me->driver_status_word != "garage";
  s.session_ended = state.session_ended;
  s.red_lights = 5;

  if (const F1Session* session = state.session ? &*state.session : nullptr) {
    s.track_name = f1_track_name(session->track_id);
    s.forecast = f1_forecast_for_session(session->weather_forecast_samples, session->session_type);
    s.session_kind = snapshot::session_kind_from_word(f1_session_kind(session->session_type))
                         .value_or(snapshot::SessionKind::unknown);
    // Set before the time limit below, which is skipped when a lap limit exists: a race with laps
    // gets max_laps and no end time.
    if (s.session_kind == snapshot::SessionKind::race && session->total_laps != 0) {
      s.max_laps = session->total_laps;
    }
    if (session->session_duration_s != 0 && !s.max_laps) {
      // The end is placed on the session clock: at 600 s with 1200 s left it is 1800 s.
      s.end_time_s = s.time_s + session->session_time_left_s;
      s.time_left_s = session->session_time_left_s;
    }
    s.track_length_m = session->track_length_m;
    s.air_temp_c = session->air_temperature_c;
    s.track_temp_c = session->track_temperature_c;
    s.raining = rain_of(f1_weather_word(session->weather));
    s.sector_flags = sector_flags(*session);
    s.game_session_type = session->session_type;
  } else {
    s.track_name = "unknown";
    s.session_kind = snapshot::SessionKind::unknown;
  }

  // Needs the session kind settled above, because countdown is reserved for races.
  const GamePhase phase = game_phase(state, s.session_kind);
  s.phase = phase_word(phase);
  s.safety_car = safety_car_word(phase);
  // The state keeps the last light count after the start, so it is passed on only during the
  // countdown.
  s.start_lights = phase == GamePhase::countdown ? state.start_lights : 0;
  s.start_hold = phase == GamePhase::countdown;
  return s;
}

// The game's surface codes onto the snapshot's (Le Mans Ultimate) numbering.
std::uint8_t surface_code(std::uint8_t game) {
  switch (game) {
    case 1: return 5;
    case 3: return 3;
    case 4: return 4;
    case 5: return 3;
    case 6: return 4;
    case 7: return 2;
    case 8: return 1;
    case 11: return 5;
    default: return 0;  // 0, 2, 9, 10 and anything unknown
  }
}

// The lower bounds belong to the higher level: 4 gives 0, 5 and 29 give 1, 30 gives 2.
std::uint8_t dent_of(std::uint8_t damage_pct) {
  if (damage_pct < 5) return 0;
  if (damage_pct < 30) return 1;
  return 2;
}

// Slip readings mean nothing at walking pace.
constexpr double kSlipMinSpeedKmh = 18;

// Collects the details particular to this game for the player's car. `wheels` must already be in
// snapshot order, as the loop copies index to index, and `me` may be null, which leaves warnings
// and penalties at their defaults.
snapshot::F1CarState f1_car_state(const F1State& state, std::size_t p, const F1CarView* me,
                                  const std::vector<F1CarView>& views,
                                  const F1CarStatusData& status, const F1CarDamageData& damage,
                                  const std::array<F1WheelView, 4>& wheels) {
  snapshot::F1CarState car;
  car.actual_compound = f1_actual_compound_word(status.actual_tyre_compound);
  car.tyre_sets = f1_tyre_sets_list(state.player_tyre_sets);
  if (state.fastest_lap) {
    // The mark holds only a slot number, so the name comes from the views; if that car has no
    // view, no fastest lap is given.
    if (const F1CarView* fastest = view_of(views, state.fastest_lap->vehicle_index)) {
      car.fastest_lap =
          snapshot::F1FastestLap{fastest->driver_name, state.fastest_lap->lap_time_s, fastest->is_player};
    }
  }
  car.fuel_mix = snapshot::f1_fuel_mix_from_word(f1_fuel_mix_word(status.fuel_mix))
                     .value_or(snapshot::F1FuelMix::none);
  // An ideal lap of 0 is taken as no pit window.
  if (state.session && state.session->pit_stop_window_ideal_lap != 0) {
    car.pit_window = snapshot::F1PitWindow{state.session->pit_stop_window_ideal_lap,
                                           state.session->pit_stop_window_latest_lap,
                                           state.session->pit_stop_rejoin_position};
  }
  for (std::size_t k = 0; k < 4; ++k) {
    car.tyre_damage[k] = wheels[k].tyre_damage;
    car.tyre_blisters[k] = wheels[k].blisters;
    car.brake_damage[k] = wheels[k].brake_damage;
  }
  car.drs_fault = damage.drs_fault;
  car.ers_fault = damage.ers_fault;
  car.engine_blown = damage.engine_blown;
  car.engine_seized = damage.engine_seized;
  car.front_left_wing_damage = damage.front_left_wing_damage_pct;
  car.front_right_wing_damage = damage.front_right_wing_damage_pct;
  car.rear_wing_damage = damage.rear_wing_damage_pct;
  car.floor_damage = damage.floor_damage_pct;
  car.diffuser_damage = damage.diffuser_damage_pct;
  car.sidepod_damage = damage.sidepod_damage_pct;
  car.gearbox_damage = damage.gear_box_damage_pct;
  car.engine_damage = damage.engine_damage_pct;
  // Filled by position, so the order of these six is part of the snapshot's meaning: MGU-H, ES,
  // CE, ICE, MGU-K, TC.
  car.engine_wear = {damage.engine_mguh_wear_pct, damage.engine_es_wear_pct,
                     damage.engine_ce_wear_pct,   damage.engine_ice_wear_pct,
                     damage.engine_mguk_wear_pct, damage.engine_tc_wear_pct};
  // This list stays empty until its own packet arrives, and the caller's bounds checks don't cover
  // it.
  if (p < state.car_flags_2026.size()) {
    const F1CarFlagsData& flags = state.car_flags_2026[p];
    car.mode_2026_state = flags.byte5;
    // With byte5 at 2 the mode is left at its default and only the state is passed on.
    if (flags.byte5 != 2) car.mode_2026 = flags.byte4;
  }
  car.tyre_age_laps = status.tyres_age_laps;
  if (me) {
    car.warnings = me->warnings;
    car.corner_cutting_warnings = me->corner_cutting_warnings;
    car.penalty_s = me->penalties_s;
    car.unserved_drive_throughs = me->unserved_drive_throughs;
    car.unserved_stop_gos = me->unserved_stop_gos;
  }
  return car;
}

// The caller must have checked the player index against the lap, telemetry and status lists, which
// are indexed here directly. Damage alone may be missing and then reads as zero, that is, an
// undamaged car. `me` can still be null, when the slot's lap record has no position or no result
// status.
PlayerSnapshot player_part(const F1State& state, const F1CarView* me,
                           const std::vector<F1CarView>& views) {
  const std::size_t p = state.player_car_index;
  const F1CarLapData& lap = state.lap_records[p];
  const F1CarTelemetryData& tel = state.telemetry_records[p];
  const F1CarStatusData& status = state.status_records[p];
  const F1CarDamageData damage =
      p < state.damage_records.size() ? state.damage_records[p] : F1CarDamageData{};

  PlayerSnapshot out;
  const std::string_view visual = f1_visual_compound_word(status.visual_tyre_compound);
  const std::string_view actual = f1_actual_compound_word(status.actual_tyre_compound);
  const double optimal = f1_optimal_tyre_temp(actual, visual);
  const bool slip_counts = tel.speed_kmh >= kSlipMinSpeedKmh;
  const std::array<F1WheelView, 4> wheels =
      f1_wheel_views(kF1WheelOrder, tel, damage, state.player_wheel_slip);
  for (std::size_t k = 0; k < 4; ++k) {
    const F1WheelView& w = wheels[k];
    snapshot::WheelSnapshot& wheel = out.wheels[k];
    wheel.optimal_temp_c = optimal;
    wheel.compound = visual;
    // The game's single reading per tyre fills all three places across the tread; the inner
    // temperature below is spread the same way.
    wheel.surface_temp_c = {w.surface_c, w.surface_c, w.surface_c};
    wheel.carcass_temp_c = w.inner_c;
    wheel.inner_temp_c = {w.inner_c, w.inner_c, w.inner_c};
    wheel.pressure_kpa = w.pressure_kpa;
    // Holds the tread left, not the wear: 1.0 is a new tyre, 0.65 one worn by 35 percent.
    wheel.wear = w.tread;
    wheel.brake_temp_c = w.brake_c;
    wheel.slip = slip_counts ? w.slip : 0.0;
    // Tyre damage, not wear, decides: a tyre is flat at 100 percent damage.
    wheel.flat = w.tyre_damage >= 100;
    wheel.surface = surface_code(w.surface);
  }

  out.game_fuel_laps = status.fuel_remaining_laps;
  if (me) {
    out.vehicle_name = car_label(me->team_name, me->race_number);
    out.car_model = me->team_name;
    out.position = me->world_position;
    out.sector = me->sector;
    out.gap_ahead_s = static_cast<float>(me->gap_ahead_s.value_or(0));
    out.track_limit_points = me->corner_cutting_warnings;
  } else {
    out.sector = 1;
  }
  out.f1_car = f1_car_state(state, p, me, views, status, damage, wheels);
  out.elapsed_s = state.session_time_s;
  // Counts back from the session clock: 300 s elapsed with 45.5 s into the lap gives 254.5.
  // Without a view the lap starts now, so its running time is 0.
  out.lap_start_s = out.elapsed_s - (me ? ms_to_s(lap.current_lap_time_ms) : 0.0);
  out.speed_kmh = tel.speed_kmh;
  out.engine_rpm = tel.engine_rpm;
  out.engine_max_rpm = status.max_rpm;
  out.throttle = tel.throttle;
  out.brake = tel.brake;
  out.steering = tel.steer;
  out.clutch = tel.clutch / 100.0;
  out.fuel = status.fuel_in_tank_kg;
  out.fuel_capacity = status.fuel_capacity_kg;
  out.fuel_unit = snapshot::FuelUnit::kg;
  // The factor 0.25 is one over the 4.0 MJ capacity set below, so the two must change together. A
  // store of 3 MJ gives 0.75; the clamp holds readings outside the range to 0 or 1.
  out.battery_charge = std::clamp(status.ers_store_energy_mj * 0.25, 0.0, 1.0);
  out.oil_temp_c = tel.engine_temperature_c;
  // The game sends the front share in percent: 56 gives a rear share of 0.44.
  out.rear_brake_bias = 1.0 - status.front_brake_bias / 100.0;
  // The first six follow the order of the wings and body parts above; the last two places have no
  // source here and stay 0.
  out.dents = {dent_of(damage.front_left_wing_damage_pct),
               dent_of(damage.front_right_wing_damage_pct),
               dent_of(damage.rear_wing_damage_pct),
               dent_of(damage.floor_damage_pct),
               dent_of(damage.diffuser_damage_pct),
               dent_of(damage.sidepod_damage_pct),
               0,
               0};
  // The merged memory, not the contact list, feeds the impact, so hits read from damage alone show
  // up too.
  if (state.contact_memory) {
    out.last_impact_time_s = state.contact_memory->time_s;
    out.last_impact_magnitude = state.contact_memory->severity;
  }
  snapshot::EnergyState energy;
  energy.deploy_mode =
      snapshot::deploy_mode_from_word(
          f1_ers_mode_word(status.ers_deploy_mode, status.energy_2026_mj.has_value()))
          .value_or(snapshot::DeployMode::none);
  energy.store_mj = status.ers_store_energy_mj;
  energy.capacity_mj = 4.0;
  energy.harvested_mj = status.ers_harvested_this_lap_mguk_mj + status.ers_harvested_this_lap_mguh_mj;
  energy.deployed_mj = status.ers_deployed_this_lap_mj;
  out.energy = energy;
  out.lap_number = lap.current_lap_num;
  out.gear = tel.gear;
  // The gap behind is the gap ahead of the car one place lower: for a player in 4th it comes from
  // the car in 5th. In last place nothing matches and the default stays.
  for (const F1CarView& view : views) {
    if (view.position == lap.car_position + 1) {
      out.gap_behind_s = static_cast<float>(view.gap_ahead_s.value_or(0));
      break;
    }
  }
  out.pits = snapshot::PitsState{tel.drs, status.drs_allowed};
  out.aids.tc = status.traction_control;
  out.aids.tc_max = 2;
  out.aids.abs = status.anti_lock_brakes ? 1 : 0;
  out.aids.abs_max = 1;
  out.in_pit_lane = lap.pit_status != 0;
  out.pit_limiter = status.pit_limiter_status;
  out.lap_invalid = lap.current_lap_invalid;
  // Reads the throttle and clutch already converted above, so it must come after them; the clutch
  // is a fraction here, not a percentage.
  out.gate_pair = snapshot::GatePair{static_cast<float>(out.throttle), static_cast<float>(out.clutch)};
  return out;
}

snapshot::PitState pit_state_of(std::string_view pit_word) {
  if (pit_word == "pitting") return snapshot::PitState::entering;
  if (pit_word == "in_pit_area") return snapshot::PitState::stopped;
  return snapshot::PitState::none;
}

// Retired and not classified cars are folded into dnf. A word not tested here leaves the car
// running.
snapshot::CarStatus status_of(std::string_view result_word) {
  if (result_word == "dq") return snapshot::CarStatus::dq;
  if (result_word == "dnf" || result_word == "retired" || result_word == "not_classified") {
    return snapshot::CarStatus::dnf;
  }
  if (result_word == "finished") return snapshot::CarStatus::finished;
  return snapshot::CarStatus::running;
}

snapshot::CarFlag flag_of(std::string_view fia_word) {
  if (fia_word == "yellow") return snapshot::CarFlag::yellow;
  if (fia_word == "blue") return snapshot::CarFlag::blue;
  return snapshot::CarFlag::none;
}

std::array<double, 3> sectors_s(const F1LapHistoryEntry& lap) {
  return {ms_to_s(lap.sector1_ms), ms_to_s(lap.sector2_ms), ms_to_s(lap.sector3_ms)};
}

// A sector time of 0 means no time yet, so one zero makes the triple unusable.
bool all_sectors(const F1LapHistoryEntry& lap) {
  return lap.sector1_ms != 0 && lap.sector2_ms != 0 && lap.sector3_ms != 0;
}

// The kept lap with a 1-based number, or null.
const F1LapHistoryEntry* history_lap(const F1SessionHistory& history, std::size_t lap_number) {
  // Lap number 0 must be refused before the subtraction, which would wrap to a huge index.
  if (lap_number == 0 || lap_number > history.laps.size()) return nullptr;
  return &history.laps[lap_number - 1];
}

void fill_history_sectors(const F1SessionHistory& history, CarSnapshot& car) {
  // Looks backwards for the newest lap with a lap time, passing over a lap still being driven: lap
  // times 90000, 91000, 0 stop at the second. The search ends there even if a sector is missing,
  // so an older lap's sectors are never shown as the last lap's.
  for (std::size_t i = history.laps.size(); i-- > 0;) {
    const F1LapHistoryEntry& lap = history.laps[i];
    if (lap.lap_ms == 0) continue;
    if (all_sectors(lap)) car.last_lap_sectors = sectors_s(lap);
    break;
  }
  if (const F1LapHistoryEntry* best = history_lap(history, history.best_lap_time_lap_num)) {
    if (best->lap_ms != 0 && all_sectors(*best)) car.best_lap_sectors = sectors_s(*best);
  }
  const F1LapHistoryEntry* s1 = history_lap(history, history.best_sector1_lap_num);
  const F1LapHistoryEntry* s2 = history_lap(history, history.best_sector2_lap_num);
  // The two sectors may come from different laps and are given only as a pair; if either is
  // missing, neither is set.
  if (s1 && s2 && s1->sector1_ms > 0 && s2->sector2_ms > 0) {
    car.best_sectors = std::array<double, 2>{ms_to_s(s1->sector1_ms), ms_to_s(s2->sector2_ms)};
  }
}

}  // namespace

// Joins three sources for one car: its view, its raw lap record and its lap history. The last two
// are optional, and the fields they feed keep a default or zero without them.
CarSnapshot f1_car_snapshot(const F1State& state, const F1CarView& view) {
  CarSnapshot car;
  car.last_lap_s = view.last_lap_s;
  car.best_lap_s = view.best_lap_s;
  if (const auto it = state.session_histories.find(view.car_index);
      it != state.session_histories.end()) {
    fill_history_sectors(it->second, car);
  }
  const F1CarLapData* lap =
      view.car_index < state.lap_records.size() ? &state.lap_records[view.car_index] : nullptr;
  // Sector 1 has a time once it is completed; until then no current sectors are given. The second
  // value can still be 0 while sector 2 is being driven.
  if (lap && lap->sector1_time_ms != 0) {
    car.current_sectors =
        std::array<double, 2>{ms_to_s(lap->sector1_time_ms), ms_to_s(lap->sector2_time_ms)};
  }
  car.driver = view.driver_name;
  car.vehicle = car_label(view.team_name, view.race_number);
  car.team = view.team_name;
  car.class_ = "F1";
  if (!view.visual_compound.empty()) {
    car.tyres = snapshot::CarTyres{std::string(view.visual_compound),
                                   std::string(view.actual_compound), view.tyre_stints,
                                   view.tyre_age_laps};
  }
  car.control = view.is_player       ? snapshot::CarControl::player
                : view.ai_controlled ? snapshot::CarControl::ai
                                     : snapshot::CarControl::remote;
  car.pit_state = pit_state_of(view.pit_word);
  car.status = status_of(view.result_word);
  car.flag = flag_of(view.fia_flag_word);
  car.lap_distance_m = view.lap_distance_m;
  car.time_into_lap_s = lap ? ms_to_s(lap->current_lap_time_ms) : 0.0;
  car.time_behind_next_s = view.gap_ahead_s.value_or(0);
  car.time_behind_leader_s = view.gap_to_leader_s.value_or(0);
  car.speed_kmh = view.speed_kmh;
  car.position = view.world_position;
  car.heading = {view.forward_x, view.forward_z};
  car.car_id = view.car_index;
  if (view.grid_position != 0) car.qualifying_place = view.grid_position;
  car.laps = static_cast<std::int16_t>(view.completed_laps);
  car.pit_stops = view.pit_stops;
  // Time penalties count as one however many seconds they add up to, while unserved drive-throughs
  // and stop-gos count singly: 10 s, one drive-through and two stop-gos give 1 + 1 + 2 = 4.
  car.penalty_count = static_cast<std::int16_t>((view.penalties_s != 0 ? 1 : 0) +
                                                view.unserved_drive_throughs +
                                                view.unserved_stop_gos);
  car.is_player = view.is_player;
  car.in_pits = view.in_pit;
  car.in_garage = view.driver_status_word == "garage";
  // Race order goes into place and class_place, which are equal because all cars share the class
  // "F1"; position above is the location on the track.
  car.place = view.position;
  car.class_place = view.position;
  car.sector = view.sector == 0 ? 1 : view.sector;
  return car;
}

// Gives nothing until the first lap data has arrived, since the car list is built from it. Other
// packets may still be missing: their parts then stay at defaults.
std::optional<GameSnapshot> f1_state_to_snapshot(const F1State& state) {
  if (state.lap_records.empty()) return std::nullopt;

  const std::vector<F1CarView> views = f1_car_views(state, 0, state.lap_records.size());
  const std::size_t p = state.player_car_index;
  // Points into `views`, which must not be changed for the rest of this function.
  const F1CarView* me = view_of(views, p);

  GameSnapshot snap;
  snap.sim = snapshot::Sim::f1;
  snap.session = session_part(state, me);
  // player_part indexes these three lists without checks of its own. They come from separate
  // packets, so early in a session one can be filled while another is empty.
  if (p < state.lap_records.size() && p < state.telemetry_records.size() &&
      p < state.status_records.size()) {
    snap.player = player_part(state, me, views);
  }
  snap.cars.reserve(views.size());
  for (const F1CarView& view : views) snap.cars.push_back(f1_car_snapshot(state, view));
  snapshot::car_place_sort(snap.cars);
  snap.penalty_events = f1_penalty_records(state.penalties);
  // Looks drivers up in the views by car slot, so sorting the snapshot's cars before it makes no
  // difference.
  snap.contacts = f1_contact_records(state.contacts, views);
  return snap;
}

// Reads the player's raw lap record directly instead of building views. The used-slot test repeats
// the one in f1_car_views and has to stay in step with it, or in_realtime would differ from the
// snapshot's.
std::optional<F1LinkFacts> f1_state_link_facts(const F1State& state) {
  if (state.lap_records.empty()) return std::nullopt;
  F1LinkFacts facts;
  const std::size_t p = state.player_car_index;
  if (p < state.lap_records.size()) {
    // The player's car counts only where the snapshot lists it.
    const F1CarLapData& lap = state.lap_records[p];
    facts.in_realtime = lap.result_status != 0 && lap.car_position != 0 &&
                        f1_driver_status_word(lap.driver_status) != "garage";
  }
  if (state.session) {
    facts.track_name = f1_track_name(state.session->track_id);
    facts.session_kind = snapshot::session_kind_from_word(f1_session_kind(state.session->session_type))
                             .value_or(snapshot::SessionKind::unknown);
  } else {
    facts.track_name = "unknown";
  }
  return facts;
}

}  // namespace wendivalo::f1

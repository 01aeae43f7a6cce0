/*
 * Joins one car's lap, participant, history, status, telemetry and motion records from F1State
 * into a single F1CarView, and turns numeric codes into words through the functions of f1/names.h.
 * The lap record is read without a bounds check; the other lists are tested one by one, so a car
 * absent from one of them keeps the defaults for those fields. Session histories are looked up by
 * car index through history_of, which the best lap and the tyre stints share.
 */
#include "f1/car_view.h"

#include <algorithm>

#include "base/utf.h"
#include "f1/names.h"

namespace wendivalo::f1 {
namespace {

// The divisor is a double, so milliseconds survive: 83456 gives 83.456, where integer division
// would give 83.
constexpr double ms_to_s(std::uint32_t ms) { return ms / 1000.0; }

// The same range that f1_session_kind calls "race"; the two must change together.
bool is_race_type(std::uint8_t session_type) { return session_type >= 15 && session_type <= 17; }

// The pointer refers into state, so it must not outlive it. Null means the car has no history.
const F1SessionHistory* history_of(const F1State& state, std::size_t car_index) {
  // The lookup key is one byte. Without this test index 256 would wrap to 0 and return another
  // car's history.
  if (car_index > 255) return nullptr;
  const auto it = state.session_histories.find(static_cast<std::uint8_t>(car_index));
  return it == state.session_histories.end() ? nullptr : &it->second;
}

}  // namespace

std::optional<double> f1_best_lap_s(const F1State& state, std::size_t car_index) {
  const F1SessionHistory* history = history_of(state, car_index);
  if (!history) return std::nullopt;
  const std::size_t lap = history->best_lap_time_lap_num;  // 1-based
  // Must come before the subtraction: lap 0 would wrap to a huge index. With three laps kept,
  // numbers 1 to 3 pass and 4 gives no best lap.
  if (lap == 0 || lap > history->laps.size()) return std::nullopt;
  const std::uint32_t ms = history->laps[lap - 1].lap_ms;
  if (ms == 0) return std::nullopt;
  return ms_to_s(ms);
}

F1CarView f1_car_view(const F1State& state, std::size_t car_index) {
  const F1CarLapData& lap = state.lap_records[car_index];
  F1CarView view;
  view.car_index = static_cast<std::uint8_t>(car_index);
  view.is_player = car_index == state.player_car_index;

  if (lap.last_lap_time_ms != 0) view.last_lap_s = ms_to_s(lap.last_lap_time_ms);
  view.best_lap_s = f1_best_lap_s(state, car_index);
  // Positions 0 and 1 leave both gaps unset rather than 0. In position 2, a delta of 1500 ms gives
  // 1.5 s.
  if (lap.car_position >= 2) {
    view.gap_ahead_s = ms_to_s(lap.delta_to_car_in_front_ms);
    view.gap_to_leader_s = ms_to_s(lap.delta_to_race_leader_ms);
  }

  if (car_index < state.participants.size()) {
    const F1Participant& who = state.participants[car_index];
    // A fixed-width name is trimmed when it is copied into a snapshot.
    view.driver_name = std::string(base::trim_white_space(who.name.text()));
    view.race_number = who.race_number;
    view.ai_controlled = who.ai_controlled;
    view.team_name = f1_team_name(who.team_id);
  }

  if (const F1SessionHistory* history = history_of(state, car_index)) {
    view.tyre_stints.reserve(history->tyre_stints.size());
    for (const F1TyreStint& stint : history->tyre_stints) {
      snapshot::F1TyreStint out;
      out.compound = f1_visual_compound_word(stint.visual_compound);
      // An end lap of 255 leaves out.end_lap unset, but the stint is still listed.
      if (stint.end_lap != 255) out.end_lap = stint.end_lap;
      view.tyre_stints.push_back(std::move(out));
    }
  }

  view.pit_word = f1_pit_status_word(lap.pit_status);
  view.driver_status_word = f1_driver_status_word(lap.driver_status);
  view.result_word = f1_result_status_word(lap.result_status);
  // Only "running" is replaced, so a player marked "dnf" or "dq" keeps that word. It relies on
  // is_player and result_word being set above, and state.session is tested before it is read.
  if (view.is_player && view.result_word == "running" && state.session_ended &&
      state.chequered_flag && state.session && is_race_type(state.session->session_type)) {
    view.result_word = "finished";
  }

  view.fia_flag_word = "none";
  if (car_index < state.status_records.size()) {
    const F1CarStatusData& status = state.status_records[car_index];
    view.visual_compound = f1_visual_compound_word(status.visual_tyre_compound);
    view.actual_compound = f1_actual_compound_word(status.actual_tyre_compound);
    view.tyre_age_laps = status.tyres_age_laps;
    view.fia_flag_word = f1_fia_flag_word(status.vehicle_fia_flags);
  }

  // Negative before the car first crosses the line; NaN reads as 0 too.
  view.lap_distance_m = std::max(0.0, double{lap.lap_distance_m});
  if (car_index < state.telemetry_records.size()) {
    view.speed_kmh = state.telemetry_records[car_index].speed_kmh;
  }
  if (car_index < state.motion_records.size()) {
    const F1CarMotion& motion = state.motion_records[car_index];
    view.world_position = {motion.world_position_m.x, motion.world_position_m.y,
                           motion.world_position_m.z};
    view.forward_x = motion.forward_direction.x;
    view.forward_z = motion.forward_direction.z;
  }

  // Lap number 0 counts as lap 1.
  view.completed_laps = std::max(0, int{lap.current_lap_num} - 1);
  // Pit statuses 1 and 2 both count, so in_pit covers "pitting" as well as "in_pit_area".
  view.in_pit = lap.pit_status != 0;
  view.position = lap.car_position;
  // The record counts sectors from 0 and the view from 1: 0 becomes 1, 2 becomes 3.
  view.sector = static_cast<std::uint8_t>(lap.sector + 1);
  view.pit_stops = lap.num_pit_stops;
  view.penalties_s = lap.penalties_s;
  view.warnings = lap.total_warnings;
  view.corner_cutting_warnings = lap.corner_cutting_warnings;
  view.unserved_drive_throughs = lap.num_unserved_drive_through_pens;
  view.unserved_stop_gos = lap.num_unserved_stop_go_pens;
  view.grid_position = lap.grid_position;
  return view;
}

}  // namespace wendivalo::f1

// One car slot of the F1 state read across its per-car lists. The game sends
// laps, participants, status and motion in separate packets at their own
// rates; a view joins them once per snapshot so the car list, the player part
// and the penalty and contact lists read the same values.
//
//   if (car_index < state.lap_records.size()) {
//     F1CarView view = f1_car_view(state, car_index);
//   }
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "f1/state.h"
#include "snapshot/f1_records.h"

namespace wendivalo::f1 {

struct F1CarView {
  std::optional<double> last_lap_s;
  std::optional<double> best_lap_s;
  // Only for a car in position 2 or lower.
  std::optional<double> gap_ahead_s;
  std::optional<double> gap_to_leader_s;
  std::string driver_name;  // empty without a participant record
  std::uint8_t race_number = 0;
  bool ai_controlled = false;
  std::string_view team_name;  // a name-table constant; empty for an unknown team
  std::vector<snapshot::F1TyreStint> tyre_stints;  // session-history order
  std::string_view pit_word;
  std::string_view driver_status_word;
  // "finished" instead of "running" for the player once a race has ended
  // under the chequered flag.
  std::string_view result_word;
  std::string_view visual_compound;  // empty without a status record
  std::string_view actual_compound;
  std::uint8_t tyre_age_laps = 0;
  std::string_view fia_flag_word;  // "none" without a status record
  std::uint8_t car_index = 0;
  double lap_distance_m = 0;  // never below 0
  double speed_kmh = 0;
  std::array<double, 3> world_position{};
  double forward_x = 0;
  double forward_z = 0;
  int completed_laps = 0;
  bool is_player = false;
  bool in_pit = false;
  std::uint8_t position = 0;
  std::uint8_t sector = 0;  // 1 to 3
  std::uint8_t pit_stops = 0;
  std::uint8_t penalties_s = 0;
  std::uint8_t warnings = 0;
  std::uint8_t corner_cutting_warnings = 0;
  std::uint8_t unserved_drive_throughs = 0;
  std::uint8_t unserved_stop_gos = 0;
  std::uint8_t grid_position = 0;
};

// The car index must be below the number of lap records.
F1CarView f1_car_view(const F1State& state, std::size_t car_index);

// The car's best lap from its session history: the best-lap lap when it is
// among the kept laps and has a time.
std::optional<double> f1_best_lap_s(const F1State& state, std::size_t car_index);

}  // namespace wendivalo::f1

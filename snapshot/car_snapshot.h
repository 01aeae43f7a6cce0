// One car of the field, the player's included. `car_id` is stable within a
// session: readers follow a car between snapshots by it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "snapshot/f1_records.h"
#include "snapshot/words.h"

namespace wendivalo::snapshot {

struct CarSnapshot {
  std::optional<double> last_lap_s;  // absent when the game gives 0 or less
  std::optional<double> best_lap_s;
  // Sector times rounded to the millisecond.
  std::optional<std::array<double, 3>> last_lap_sectors;
  std::optional<std::array<double, 3>> best_lap_sectors;
  // The session's best first and second sectors; the second is 0 when the
  // game's figures give no positive split.
  std::optional<std::array<double, 2>> best_sectors;
  // First and second sector of the lap being driven, second 0 until known.
  std::optional<std::array<double, 2>> current_sectors;
  std::string driver;   // without a trailing "#" and car number
  std::string vehicle;  // the entry name, often with its number
  std::string team;
  std::string class_;             // the game's class name; `class` is a C++ keyword
  std::optional<CarTyres> tyres;  // F1 25 only
  CarControl control = CarControl::none;
  PitState pit_state = PitState::none;
  CarStatus status = CarStatus::running;
  CarFlag flag = CarFlag::none;
  double lap_distance_m = 0;
  double time_into_lap_s = 0;
  double path_lateral_m = 0;  // from the centre line, positive to the right
  double track_edge_m = 0;    // centre line to the edge on the car's side; 0 unknown
  double time_behind_next_s = 0;
  double time_behind_leader_s = 0;
  double speed_kmh = 0;
  std::array<double, 3> position{};  // world, metres
  std::array<double, 2> heading{};   // unit vector (world x, z); (0, 0) unknown
  std::int32_t car_id = 0;
  std::int32_t laps_behind_next = 0;
  std::int32_t laps_behind_leader = 0;
  std::optional<std::uint8_t> qualifying_place;  // F1 25: grid place
  std::int16_t laps = 0;                         // completed
  std::int16_t pit_stops = 0;
  std::int16_t penalty_count = 0;  // outstanding
  bool is_player = false;
  bool in_pits = false;  // a car parked in its garage box may read false
  bool in_garage = false;
  std::uint8_t place = 0;        // 1 leads; 0 unknown
  std::uint8_t class_place = 0;  // 1 leads the class; 0 unknown
  std::uint8_t sector = 0;       // 1 to 3

  bool operator==(const CarSnapshot&) const = default;
};

}  // namespace wendivalo::snapshot

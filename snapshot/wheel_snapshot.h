// One wheel of the player's car. A temperature a game does not give may read
// -273.15 (a zero kelvin converted); no real reading has it, so readers must
// not take it at face value.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace wendivalo::snapshot {

struct WheelSnapshot {
  std::optional<double> optimal_temp_c;    // absent when the game gives none or 0 or less
  std::string compound;                    // as the game names it
  std::array<double, 3> surface_temp_c{};  // tread left, centre, right
  double carcass_temp_c = 0;
  double pressure_kpa = 0;
  double wear = 0;  // as the game gives it; Le Mans Ultimate: fraction of tread left
  double brake_temp_c = 0;
  std::array<double, 3> inner_temp_c{};  // left, centre, right
  double camber = 0;
  double toe = 0;
  double grip = 0;  // fraction
  double load = 0;  // newtons
  // (wheel surface speed - car speed) / car speed; 0 at 5 m/s or slower or
  // with an unknown radius.
  double slip = 0;
  double brake_pressure = 0;
  double suspension_deflection = 0;  // metres
  double ride_height = 0;            // metres
  bool flat = false;
  bool detached = false;
  // Surface under the wheel in Le Mans Ultimate's numbering, which the other
  // adapters map onto: 2 to 4 lie beyond the track edge.
  std::uint8_t surface = 0;

  bool operator==(const WheelSnapshot&) const = default;
};

}  // namespace wendivalo::snapshot

// What the engineer keeps from Le Mans Ultimate's REST answers: the pit-stop
// estimate, the rain chance now and the session forecast, the car's condition
// and every driver's virtual-energy use a lap in the current stint, with the
// laps run under a full-course yellow left out. The other games fill the
// car-condition fields from their telemetry instead.
//
// Units are the game's own: nothing here converts energy, damage, condition
// or distance readings.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace wendivalo::engine {

// One point of a session's forecast.
struct WeatherNode {
  double position = 0;     // 0 at the session's start, 1 at its finish
  double rain_chance = 0;  // as the game gives it
  std::string sky;         // empty when the game gives none

  bool operator==(const WeatherNode&) const = default;
};

// One lap of a driver's energy-usage table.
struct UsageRow {
  double lap = 0;
  std::int64_t stint = 0;
  bool pit = false;
  double ve = 0;  // virtual energy left

  bool operator==(const UsageRow&) const = default;
};

// A driver's latest energy reading with the use a lap of the last few laps.
struct VeUse {
  std::optional<double> per_lap;  // only when above 0
  double ve = 0;
  double lap = 0;  // the lap of `ve`

  bool operator==(const VeUse&) const = default;
};

struct RestState {
  std::optional<double> pit_total;
  std::optional<double> pit_damage;
  // The stop estimate's penalties; the other games: the player's time
  // penalties in seconds.
  std::optional<double> penalties_s;
  std::optional<double> rain_chance_now;
  std::optional<double> pit_entry_dist;
  std::optional<double> brake_condition;  // the worst brake: the lowest number
  std::optional<double> vehicle_damage;
  std::optional<std::array<double, 4>> suspension_damage;  // the game's wheel order
  std::optional<std::array<double, 4>> tyre_condition;     // the game's wheel order

  // Session name as the game writes it ("PRACTICE", "QUALIFY", "RACE") to its
  // forecast, by ascending position.
  std::map<std::string, std::vector<WeatherNode>, std::less<>> weather;
  // The maps below are keyed by driver name.
  std::map<std::string, VeUse, std::less<>> ve_use;
  std::map<std::string, std::vector<UsageRow>, std::less<>> usage_rows;  // the last answer's rows
  std::map<std::string, std::set<std::int64_t>, std::less<>> caution_laps;  // not counted
  std::set<std::string, std::less<>> caution_drivers;     // their new laps are caution laps
  std::map<std::string, double, std::less<>> ve_per_lap;  // median use a lap this stint
  bool under_caution = false;  // the session is under a full-course yellow

  bool operator==(const RestState&) const = default;
};

}  // namespace wendivalo::engine

// What the local yellow calls remember from one snapshot to the next. Sector
// arrays are indexed by sector number - 1.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace wendivalo::engine {

// The cause car of the last yellow call.
struct YellowCause {
  bool found = false;
  std::int32_t car_id = 0;
  double t = 0;

  bool operator==(const YellowCause&) const = default;
};

struct YellowWatch {
  std::array<std::optional<double>, 3> flag_since{};  // since when each sector's flag is on
  // Cars other than the player's under 80 km/h, and since when.
  std::unordered_map<std::int32_t, double> slow_cars_since;
  std::unordered_map<std::int32_t, double> pit_seen_at;  // last time each car was in the pits
  std::array<bool, 3> sector_called{};                   // called and not yet cleared
  std::array<std::optional<double>, 3> sector_called_at{};
  std::array<std::optional<double>, 3> clear_since{};  // a called sector without a yellow
  std::array<std::optional<double>, 3> clear_said_at{};
  std::optional<double> last_yellow_call_at;  // the last yellow or clear call
  std::vector<double> call_times;             // yellow and clear calls of the last 300 s
  std::map<std::string, double> corner_called_at;
  YellowCause last_cause;

  bool operator==(const YellowWatch&) const = default;
};

}  // namespace wendivalo::engine

// What the server knows of the driver at this track: the last and best
// visits, where time usually goes, repeated habits, preferences and a
// reference lap of other drivers. Plain records; the collector reads them
// from the server's reply and the digest keeps them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wendivalo::engine {

struct Visit {
  double lap_s = 0;  // the visit's best lap
  std::string car;
  std::string class_;  // JSON key "class"
  std::string kind;    // a label shown in brackets with the date
  std::optional<std::string> date;

  bool operator==(const Visit&) const = default;
};

struct Loss {
  std::string corner;
  double loss_s = 0;
  std::optional<std::string> how;  // "slow_exit", "slow_middle", "brake_earlier", "late_throttle", or others
  std::optional<double> by;        // goes with `how`

  bool operator==(const Loss&) const = default;
};

struct Mistake {
  std::string key;  // "off:<corner>", "track_limits", "pit_limiter", "red_exit", or others
  std::uint32_t times = 0;
  bool here = false;  // happened at this track

  bool operator==(const Mistake&) const = default;
};

struct CornerPass {
  std::string corner;
  std::optional<double> s;           // time through the corner
  std::optional<double> brake_m;     // braking point
  std::optional<double> min_kmh;     // speed at the slowest point
  std::optional<double> throttle_m;  // point of full throttle
  std::optional<double> exit_kmh;    // speed onto the straight
  bool off = false;                  // went off: left out of comparisons

  bool operator==(const CornerPass&) const = default;
};

struct Reference {
  std::uint32_t drivers = 0;  // how many drivers' best laps it averages
  double lap_s = 0;
  std::vector<CornerPass> corners;

  bool operator==(const Reference&) const = default;
};

struct History {
  std::optional<Visit> last;
  std::optional<Visit> best;  // in this class
  std::vector<Loss> loses;
  std::vector<Mistake> mistakes;
  std::vector<std::string> preferences;
  std::optional<Reference> reference;

  bool operator==(const History&) const = default;
};

}  // namespace wendivalo::engine

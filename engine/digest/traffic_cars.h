// The cars near the player that matter as traffic: cars lapping him, cars he
// is lapping, and cars of other classes, within 300 m either way on the road.
// The facts, the traffic notes and the brain's context read the same list.
//
//   for (const TrafficCar& t : digest_traffic_cars(snap, *player_car(snap)))
//     if (t.let_by) ...
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "snapshot/car_snapshot.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

struct TrafficCar {
  // A faster-class car behind: seconds until it reaches the player, and the
  // player's lap distance at that moment.
  std::optional<double> catch_s;
  std::optional<double> catch_at_m;
  std::string driver;
  std::string class_;
  std::optional<std::string> car;   // "#7"
  std::optional<std::string> team;  // the entry name without its tag
  std::string rel;                  // "ahead" or "behind"
  // "lapping you", "lapped car", "other class", "faster class" or "slower class"
  std::string kind;
  double distance_m = 0;  // along the road, whole metres
  bool let_by = false;

  bool operator==(const TrafficCar&) const = default;
};

// Nearest first, at most four. Only running cars out of the pits count; with
// "s1.garage_cars_quiet" on, cars in their garage do not.
std::vector<TrafficCar> digest_traffic_cars(const snapshot::GameSnapshot& snapshot,
                                            const snapshot::CarSnapshot& player_car);

// The drivers of the cars that list would mark `let_by`, in its order, with
// none of its names or words made: what the facts' `let_by` holds.
struct LetByDrivers {
  std::array<std::string_view, 4> drivers;
  std::size_t count = 0;
};
LetByDrivers digest_traffic_let_by(const snapshot::GameSnapshot& snapshot,
                                   const snapshot::CarSnapshot& player_car);

}  // namespace wendivalo::engine

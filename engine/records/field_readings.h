// Small readings of the field of cars: the class leaders, the player's
// sectors against the fastest car of his class, a class place from the start
// places, and how many laps the tank still lasts. The class neighbours are in
// engine/digest/class_neighbour.h, the rival the digest holds a reference lap
// for in engine/digest/reference_rival.h.
//
//   for (const FieldEntry& leader : digest_field_entries(snap.cars)) ...
//   if (auto laps = tank_laps_left(fuel_use, energy_use, *snap.player)) ...
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "snapshot/car_snapshot.h"
#include "snapshot/game_snapshot.h"
#include "snapshot/player_snapshot.h"

namespace wendivalo::engine {

// One class leader.
struct FieldEntry {
  std::optional<double> best_lap_s;  // to the millisecond
  std::string class_;
  std::string driver;
  std::optional<std::string> number;  // "#7"
  unsigned class_cars = 0;            // cars of this class, the leader included
  std::int16_t laps = 0;
  bool overall_leader = false;

  bool operator==(const FieldEntry&) const = default;
};

// The leader of every class (class place 1) in the list's order, the overall
// leader moved first.
std::vector<FieldEntry> digest_field_entries(const std::vector<snapshot::CarSnapshot>& cars);

// The smallest best lap of the class; a NaN best lap never wins. None when no
// car of the class has one.
std::optional<double> class_best_lap(const std::vector<snapshot::CarSnapshot>& cars,
                                     std::string_view class_);

// class_best_lap of every class of a field, read in one pass the first time
// one is asked for, for fields of up to 16 classes (the others are read car
// by car): for a caller that asks for the classes of many cars.
struct ClassBestLaps {
  struct Entry {
    std::string_view class_;
    std::optional<double> best;
  };
  const std::vector<snapshot::CarSnapshot>& cars;
  std::array<Entry, 16> entries{};
  std::size_t count = 0;
  bool read = false;
  bool complete = true;  // every class of the field has its entry
};

std::optional<double> class_best_lap(ClassBestLaps& bests, std::string_view class_);

struct ClassBestSectors {
  std::optional<std::array<double, 3>> last_sectors_s;  // the player's
  std::optional<std::array<double, 3>> best_sectors_s;  // the player's
  // The fastest car's best-lap sectors, only when the player's best lap is
  // within 107 % of that car's.
  std::optional<std::array<double, 3>> class_best_sectors_s;
  std::optional<std::string> class_best_driver;  // none when that car is the player's

  bool operator==(const ClassBestSectors&) const = default;
};

// The fastest car of the player's class by best lap, among the cars with
// best-lap sectors. None when the player has no sector times at all.
std::optional<ClassBestSectors> digest_class_best_car(
    const std::vector<snapshot::CarSnapshot>& cars, const snapshot::CarSnapshot& player_car);

// The car's place in its class from the start places: 1 + the cars of its
// class that start ahead of it. None when the car has no start place.
std::optional<std::uint8_t> snapshot_class_place(const snapshot::GameSnapshot& snapshot,
                                                 const snapshot::CarSnapshot& car);

// Laps the fuel and the energy still last, the smaller of the two. A use a lap
// counts above 0 for fuel and above 0.001 for energy.
std::optional<double> tank_laps_left(std::optional<double> fuel_per_lap,
                                     std::optional<double> energy_per_lap,
                                     const snapshot::PlayerSnapshot& player);

}  // namespace wendivalo::engine

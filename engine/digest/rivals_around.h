// One row per car of the player's class, the player's own included, sorted by
// class place: the gap and laps apart, lap and sector times against the
// player's, pit stops and penalties. The facts, the dirty-driver lines, the
// watched car and the question moment read the field through it.
//
//   for (const RivalRow& row : digest_rivals_around(digest, snapshot))
//     if (row.rel != "you" && row.gap_s) ...
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

struct DigestState;

// Fields in the order the server reads them. Times in seconds.
struct RivalRow {
  std::uint8_t class_place = 0;
  std::string driver;
  std::string rel;              // "you", "ahead" (smaller class place) or "behind"
  std::optional<double> gap_s;  // to the player, 0.1 s; none for the player's row
  std::int32_t laps_apart = 0;  // whole laps on the road
  std::optional<double> energy_laps;  // whole laps of energy left
  std::optional<double> last_lap_s;   // 0.1 s; none when implausible
  bool in_pits = false;               // pit lane or garage
  std::optional<std::string> car;     // "#7"
  std::optional<std::string> team;
  std::optional<double> best_lap_s;  // 0.001 s
  std::optional<std::array<double, 3>> last_sectors_s;  // 0.1 s each
  // Sector number (1 to 3) to the margin, positive, where the car was at
  // least 0.05 s quicker or slower than the player.
  std::map<int, double> quicker_than_you_in_sector;
  std::map<int, double> slower_than_you_in_sector;
  std::int16_t pit_stops = 0;
  std::optional<std::uint16_t> stopped_laps_ago;
  std::int16_t penalties = 0;
  std::optional<double> interval_s;  // from the car one class place ahead, 0.1 s
  std::optional<std::uint8_t> started;  // start place in class, races only
  // This car's sectors minus the player's, 0.1 s: last laps in a race, best
  // laps otherwise. Not sent; the two maps are made from it.
  std::optional<std::array<double, 3>> sector_deltas_s;

  bool operator==(const RivalRow&) const = default;
};

// The figures of one class car's row against the player's car `me`, as its
// RivalRow holds them, made without the row's texts: what the field-gaps fact
// prints of each rival. `ahead` is the car one class place ahead of it, if
// any; the player's own row (car is me) has no gap and no laps apart.
struct RivalFigures {
  std::optional<double> gap_s;
  std::int32_t laps_apart = 0;
  std::optional<double> energy_laps;
  std::optional<double> last_lap_s;
  std::optional<double> best_lap_s;
  std::optional<std::array<double, 3>> last_sectors_s;
  std::optional<std::array<double, 3>> sector_deltas_s;  // none for the player's row
  std::optional<std::uint16_t> stopped_laps_ago;
  std::optional<double> interval_s;
};

RivalFigures digest_rival_figures(const DigestState& state, const snapshot::GameSnapshot& snapshot,
                                  const snapshot::CarSnapshot& car, const snapshot::CarSnapshot& me,
                                  const snapshot::CarSnapshot* ahead, bool facts_plausible);

// Empty when the snapshot has no player car.
// A car's last lap to the tenth, left out when `facts_plausible` is set and it
// is more than four times the car's best: an out lap or a stop, not pace.
std::optional<double> reported_last_lap(const snapshot::CarSnapshot& car, bool facts_plausible);

std::vector<RivalRow> digest_rivals_around(const DigestState& state,
                                           const snapshot::GameSnapshot& snapshot);

}  // namespace wendivalo::engine

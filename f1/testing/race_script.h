// A race of our own choosing as F1 25 would send it, for end-to-end tests of
// what the driver hears: the grid with each car's pace, the number of laps,
// and the race's moments at their times. The cars start from the grid at
// lights out, run the lap at their pace (slowed and sped up by ±22 % through
// three corners a lap, the same for every car), and take the flag once the
// leader has run the laps; places follow the distance run, so a pace change
// makes the passes. Packets go out at the game's rates, in the 2025 format,
// as f1_sample_race sends them.
//
//   F1RaceScript script{.track_id = 11, .lap_m = 5793, .laps = 3, .player = 7, ...};
//   script.corner_cuts.push_back({.at_s = 40});
//   for (const F1TimedDatagram& d : f1_race_script_datagrams(script)) send(d.bytes);
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "f1/testing/sample_race.h"

namespace wendivalo::f1::testing {

// Marshal zones, evenly spaced over the lap.
inline constexpr std::uint8_t kF1ScriptZones = 10;

struct F1ScriptDriver {
  std::string_view name;
  std::uint8_t team = 0;
  std::uint8_t race_number = 0;
  double pace = 0;  // metres a second over the lap
};

// From `at_s` on, car `car` (an index into the drivers) runs at `pace`.
struct F1ScriptPace {
  double at_s = 0;
  std::uint8_t car = 0;
  double pace = 0;
};

// The player cuts a corner: the game counts a corner-cutting warning, sends
// a warning for it and deletes the lap under way.
struct F1ScriptCornerCut {
  double at_s = 0;
};

// Marshal zone `zone` shows yellow from `from_s` until `to_s`.
struct F1ScriptYellow {
  double from_s = 0;
  double to_s = 0;
  std::uint8_t zone = 0;
};

// The player's car and car `other` touch at `at_s`, with no damage; the
// stewards give the player `penalty_s` seconds for the collision
// `penalty_after_s` later (none for 0 seconds).
struct F1ScriptContact {
  double at_s = 0;
  std::uint8_t other = 0;
  std::uint8_t penalty_s = 0;
  double penalty_after_s = 0;
};

struct F1RaceScript {
  std::uint64_t session_uid = 0;
  std::uint8_t track_id = 0;
  double lap_m = 0;
  std::uint8_t laps = 0;
  std::uint8_t player = 0;              // an index into the drivers
  double lights_out_s = 8;              // the five lights come on a second apart before it
  std::vector<F1ScriptDriver> drivers;  // in grid order, 8 m apart behind the line
  std::vector<F1ScriptPace> paces;
  std::vector<F1ScriptCornerCut> corner_cuts;
  std::vector<F1ScriptYellow> yellows;
  std::vector<F1ScriptContact> contacts;
};

// The whole race in sending order, from the session's start to a few
// seconds after the last car's flag (the final classification and the
// session's end included). Deterministic.
std::vector<F1TimedDatagram> f1_race_script_datagrams(const F1RaceScript& script);

}  // namespace wendivalo::f1::testing

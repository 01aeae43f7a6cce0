// The digest's side of the driver's commands and of the collector's
// hand-overs: who is in our pit box, the fuel a stretch of the race needs,
// the drivers flagged as dirty and the warning when one is close, where a
// moment mark was taken, and the answers of Le Mans Ultimate's REST API.
//
//   digest_fuel_for_answer(digest, 10.0, std::nullopt, snapshot, false)
//     -> "10 minutes is about 7 laps: 20 liters."
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "engine/events/race_event.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

struct DigestState;

// A team-mate's car standing (below 5 km/h) in the pit lane, or a clear box.
std::string digest_pit_box_state(const DigestState& state, const snapshot::GameSnapshot& snapshot,
                                 bool language_pt);

// The fuel and energy for `laps`, or for the laps that `minutes` make at the
// best recent lap time, plus the driver's margin laps.
std::string digest_fuel_for_answer(const DigestState& state, std::optional<double> minutes,
                                   std::optional<double> laps,
                                   const snapshot::GameSnapshot& snapshot, bool language_pt);

// Replaces the flagged drivers with `drivers`, in their order.
void digest_set_dirty_drivers(DigestState& state, std::vector<std::string> drivers);

// In the green, a "dirty_near" line for each flagged driver on our lap and
// less than 1.5 s away, at most once in 300 s per driver.
std::vector<RaceEvent> digest_dirty_near_lines(DigestState& state, double t,
                                               const snapshot::GameSnapshot& snapshot,
                                               bool language_pt);

// {"class_place", "kmh", "lap", "lap_m", "next_corner"} of the player's car,
// in that order; a distance or speed that is not finite leaves its member
// out. None without a player car.
std::optional<base::json::Value> digest_where_now(const DigestState& state,
                                                  const snapshot::GameSnapshot& snapshot);

// One REST answer, by the endpoint it came from, into the car-condition part.
void digest_ingest_rest(DigestState& state, std::string_view endpoint,
                        const base::json::Value& answer);

}  // namespace wendivalo::engine

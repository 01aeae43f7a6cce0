// What the strategy notes read once per call: the lap being driven and where
// a stop now would put the car.
//
//   strategy_current_lap({{"laps_done", "9"}})  -> 10
//   strategy_rejoin_phrase({{"pit_loss_s", "24"}, {"rejoin_ahead", "Berg"}})
//     -> "out in P{rejoin_class_place}, {rejoin_gap_ahead} behind {rejoin_ahead}"
#pragma once

#include <optional>
#include <string>

#include "engine/records/facts.h"

namespace wendivalo::engine {

// `laps_done` + 1; nothing when `laps_done` is missing or not a number.
std::optional<double> strategy_current_lap(const Facts& facts);

// A template beginning "out", so that it reads on after "a stop now puts you "
// or "you're ". Nothing without `pit_loss_s`. A place the stop's spread can
// move is a range; a sure place names the car rejoined behind, else the car
// rejoined ahead of.
std::optional<std::string> strategy_rejoin_phrase(const Facts& facts);

}  // namespace wendivalo::engine

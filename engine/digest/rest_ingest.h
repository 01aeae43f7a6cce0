// Takes Le Mans Ultimate's REST answers into a RestState, and reads it back
// for the digest's facts. Nothing here fails: an answer of an unexpected shape
// leaves absent values and skipped rows.
//
//   rest_ingest_lmu_state(rest, "/rest/strategy/pitstop-estimate", body);
//   rest_energy_laps(rest, "A. Driver", 12)  // -> energy left / use a lap
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/json.h"
#include "engine/digest/rest_state.h"
#include "snapshot/player_snapshot.h"

namespace wendivalo::engine {

// Takes one answer into `rest`. The last piece of `path` picks the reader:
// "usage", "weather", "GetGameState", "pitstop-estimate" or
// "getVehicleCondition"; any other path (the /rest/watch/ answers, a
// trailing "/") changes nothing.
void rest_ingest_lmu_state(RestState& rest, std::string_view path, const base::json::Value& answer);

// The node of the highest rain chance at or after `progress` (0 to 1) in the
// session of `session_kind` ("race", "qualifying", anything else practice);
// the later node on equal chances. Nothing without a forecast ahead.
std::optional<WeatherNode> rest_rain_peak_ahead(const RestState& rest,
                                                std::string_view session_kind, double progress);

// The laps of virtual energy `driver` has left: energy / the stint's median
// use a lap (else the last laps' use). Nothing without a reading, or when the
// reading is more than two laps behind `current_lap`.
std::optional<double> rest_energy_laps(const RestState& rest, std::string_view driver,
                                       std::int16_t current_lap);

// For the games without a REST API: fills the car-condition fields from the
// player's telemetry when it carries the damage and penalty state.
void digest_car_condition(RestState& rest, const snapshot::PlayerSnapshot& player);

}  // namespace wendivalo::engine

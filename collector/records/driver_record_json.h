// The driver's own section of the race context (`you`) and its nested
// records, written as JSON for the server and for the pages.
//
//   members.push_back({"you", you_to_value(context.you, JsonForm::page)});
//
// Each writer gives its object in the order of its form: the record's own
// order for the pages, byte order for the server (json_form.h). Per field: a member the
// record always has is always written, an absent optional one as null where
// the field says so ("start_class_place", "best_lap_s", "fuel_laps_left",
// "hottest_tyre_core_c", the sector lists and the class's best driver), every
// other absent optional is left out; "tyres_from_stop" is written only when
// true. A number that is not finite is null, also inside its array, which
// keeps its length. None of them can fail.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/json.h"
#include "collector/records/json_form.h"
#include "engine/digest/car_view.h"
#include "engine/moments/context_records.h"
#include "engine/records/field_readings.h"
#include "engine/verdicts/fuel_verdict.h"
#include "engine/verdicts/tyre_verdict.h"

namespace wendivalo::collector {

base::json::Value you_to_value(const engine::You& you, JsonForm form);

// The car's controls and readings (`car`); a setting pair is [step, highest step].
base::json::Value car_view_to_value(const engine::CarView& car, JsonForm form);
// `sectors`: "last", "best_lap", "class_best_lap" and "class_best_driver".
base::json::Value sector_times_to_value(const engine::ClassBestSectors& sectors, JsonForm form);
// `tyre_state`: "tyres", "front", "rear", "whole" (the car's word, when both
// axles share a band), "front_c", "rear_c", "optimal_c".
base::json::Value tyre_verdict_to_value(const engine::TyreVerdict& tyres, JsonForm form);
// `fuel`: "laps", "fuel_laps", "energy_laps", "limit" (the tank that limits),
// "state", "fuel_state", "energy_state".
base::json::Value fuel_verdict_to_value(const engine::FuelVerdict& fuel, JsonForm form);
// `impact`: the severity as its word ("touch", "light", "felt", "heavy").
base::json::Value impact_to_value(const engine::Impact& impact, JsonForm form);
base::json::Value repair_verdict_to_value(const engine::RepairRecord& repair, JsonForm form);
base::json::Value drs_state_to_value(const engine::DrsState& drs, JsonForm form);
base::json::Value ers_state_to_value(const engine::ErsState& ers, JsonForm form);
base::json::Value iracing_race_state_to_value(const engine::IracingRaceState& state, JsonForm form);

// The word of an impact severity, 0 a touch to 3 heavy; above 3 is heavy.
std::string_view impact_severity_word(std::uint8_t severity);

}  // namespace wendivalo::collector

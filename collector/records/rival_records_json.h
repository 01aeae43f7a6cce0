// The other cars of the race context, written as JSON for the server and for
// the pages: the class rivals next to the driver (`around`, with their reach),
// the cars near on the road (`traffic`), the driver's class (`field`) and the
// class leaders (`race`).
//
//   members.push_back({"around", json::make_list(context.around, [&](const auto& r) {
//                        return around_car_to_value(r, form); })});
//
// Each object in the order of its form: the record's own order for the pages,
// byte order for the server (json_form.h). "gap_s", "gap_trend_s_per_min" and
// "best_lap_s" of a rival and "gap_s" of a field car are null when absent;
// every other absent optional is left out; "out_of_reach", "in_pits" and
// "overall_leader" are written only when true, a field car's "penalties" only
// when not 0 and its sector maps only when not empty, keyed by the sector
// number as text. None of them can fail.
#pragma once

#include <vector>

#include "base/json.h"
#include "collector/records/json_form.h"
#include "engine/digest/class_rivals.h"
#include "engine/digest/rivals_around.h"
#include "engine/digest/traffic_cars.h"
#include "engine/records/field_readings.h"
#include "engine/verdicts/reach_verdict.h"

namespace wendivalo::collector {

// One item of `around`; its "id" is there when the digest gave the rival one.
base::json::Value around_car_to_value(const engine::ClassRival& rival, JsonForm form);
// "state", "p", "mu_s" and "laps".
base::json::Value reach_to_value(const engine::ReachVerdict& reach, JsonForm form);
base::json::Value traffic_car_to_value(const engine::TrafficCar& car, JsonForm form);
base::json::Value field_car_to_value(const engine::RivalRow& car, JsonForm form);
// One class of `race.classes`: its leader's driver, car and laps.
base::json::Value class_summary_to_value(const engine::FieldEntry& leader, JsonForm form);
// {"classes": [...]}, also when there are none.
base::json::Value race_classes_to_value(const std::vector<engine::FieldEntry>& classes,
                                        JsonForm form);

}  // namespace wendivalo::collector

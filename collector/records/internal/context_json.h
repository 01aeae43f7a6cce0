// The writers of the race context's nested records that fill a value in
// place or write straight into the text, for the top level of the context
// (engineer_context_json.cpp): a list of forty field cars is written where it
// ends up, not moved there.
#pragma once

#include <vector>

#include "base/json.h"
#include "base/json_writer.h"
#include "collector/records/json_form.h"
#include "engine/digest/class_rivals.h"
#include "engine/digest/rivals_around.h"
#include "engine/digest/traffic_cars.h"
#include "engine/moments/context_records.h"
#include "engine/records/field_readings.h"

namespace wendivalo::collector::internal {

// As you_to_value.
void write_you(base::json::Value& out, const engine::You& you, JsonForm form);
// Arrays of around_car_to_value, traffic_car_to_value and field_car_to_value.
void write_around(base::json::Value& out, const std::vector<engine::ClassRival>& cars,
                  JsonForm form);
void write_traffic(base::json::Value& out, const std::vector<engine::TrafficCar>& cars,
                   JsonForm form);
void write_field(base::json::Value& out, const std::vector<engine::RivalRow>& cars, JsonForm form);
// As race_classes_to_value.
void write_race_classes(base::json::Value& out, const std::vector<engine::FieldEntry>& classes,
                        JsonForm form);

// The same straight into the text.
void write_you(base::json::Writer& w, const engine::You& you, JsonForm form);
void write_around(base::json::Writer& w, const std::vector<engine::ClassRival>& cars,
                  JsonForm form);
void write_traffic(base::json::Writer& w, const std::vector<engine::TrafficCar>& cars,
                   JsonForm form);
void write_field(base::json::Writer& w, const std::vector<engine::RivalRow>& cars, JsonForm form);
void write_race_classes(base::json::Writer& w, const std::vector<engine::FieldEntry>& classes,
                        JsonForm form);

}  // namespace wendivalo::collector::internal

/*
 * Rebuilds test input from parsed JSON in two independent halves. One walks fixed key paths and
 * fills a SessionInfoSpec, turning whatever is missing into empty text or 0 instead of failing.
 * The other guesses a storage type for each variable from its JSON values, lays the variables out
 * in a row, writes the values and encodes the image. The halves meet through the session text,
 * which the caller passes to the second one.
 */
#include "iracing/testing/capture_json.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "base/numbers.h"

namespace wendivalo::iracing {
namespace {

namespace json = base::json;

// JSON values as the game would have written them in its session text.
std::string text_of(const json::Value* v) {
  // Missing, null, list and object values all become empty text, so callers need no check of their
  // own. Booleans become 1 or 0, and integers are formatted from the floating member just as
  // fractions are.
  if (v == nullptr) return "";
  switch (v->kind) {
    case json::Kind::null:
      return "";
    case json::Kind::boolean:
      return v->boolean ? "1" : "0";
    case json::Kind::string:
      return v->text;
    case json::Kind::unsigned_integer:
    case json::Kind::negative_integer:
    case json::Kind::floating:
      return base::format_shortest(v->floating);
    case json::Kind::array:
    case json::Kind::object:
      return "";
  }
  return "";
}

// Anything that is not a number gives 0, including numeric text such as "12".
double number_of(const json::Value* v) { return v != nullptr && v->is_number() ? v->floating : 0; }

// Follows the keys one level at a time and gives null as soon as one is missing. That null can go
// straight into text_of or number_of, which is why the calls below chain them without a test.
const json::Value* at(const json::Value& v, std::initializer_list<std::string_view> path) {
  const json::Value* node = &v;
  for (std::string_view key : path) {
    if (node == nullptr) return nullptr;
    node = node->find(key);
  }
  return node;
}

}  // namespace

SessionInfoSpec session_spec_from_json(const json::Value& doc) {
  SessionInfoSpec spec;
  spec.track_name = text_of(at(doc, {"WeekendInfo", "TrackName"}));
  spec.track_display_name = text_of(at(doc, {"WeekendInfo", "TrackDisplayName"}));
  spec.track_length = text_of(at(doc, {"WeekendInfo", "TrackLength"}));
  spec.track_pit_speed_limit = text_of(at(doc, {"WeekendInfo", "TrackPitSpeedLimit"}));
  spec.incident_limit = text_of(at(doc, {"WeekendInfo", "WeekendOptions", "IncidentLimit"}));
  // A missing list leaves the spec's list as it was built; the drivers and sectors below follow
  // the same pattern.
  if (const json::Value* sessions = at(doc, {"SessionInfo", "Sessions"})) {
    for (const json::Value& s : sessions->items) {
      SessionEntrySpec e;
      e.number = static_cast<std::int32_t>(number_of(s.find("SessionNum")));
      e.session_type = text_of(s.find("SessionType"));
      e.laps = text_of(s.find("SessionLaps"));
      e.time = text_of(s.find("SessionTime"));
      spec.sessions.push_back(e);
    }
  }
  spec.driver_car_idx =
      static_cast<std::int32_t>(number_of(at(doc, {"DriverInfo", "DriverCarIdx"})));
  spec.pace_car_idx = static_cast<std::int32_t>(number_of(at(doc, {"DriverInfo", "PaceCarIdx"})));
  spec.fuel_kg_per_litre = text_of(at(doc, {"DriverInfo", "DriverCarFuelKgPerLtr"}));
  spec.fuel_max_litres = text_of(at(doc, {"DriverInfo", "DriverCarFuelMaxLtr"}));
  spec.red_line = text_of(at(doc, {"DriverInfo", "DriverCarRedLine"}));
  if (const json::Value* drivers = at(doc, {"DriverInfo", "Drivers"})) {
    for (const json::Value& d : drivers->items) {
      SessionDriverSpec s;
      s.car_idx = static_cast<std::int32_t>(number_of(d.find("CarIdx")));
      s.user_name = text_of(d.find("UserName"));
      s.team_name = text_of(d.find("TeamName"));
      s.car_number = text_of(d.find("CarNumber"));
      s.car_screen_name = text_of(d.find("CarScreenName"));
      s.car_class_short_name = text_of(d.find("CarClassShortName"));
      s.class_id = static_cast<std::int32_t>(number_of(d.find("CarClassID")));
      s.class_est_lap_s = number_of(d.find("CarClassEstLapTime"));
      s.incidents = static_cast<std::int32_t>(number_of(d.find("CurDriverIncidentCount")));
      s.is_pace_car = number_of(d.find("CarIsPaceCar")) != 0;
      s.is_spectator = number_of(d.find("IsSpectator")) != 0;
      s.is_ai = number_of(d.find("CarIsAI")) != 0;
      spec.drivers.push_back(s);
    }
  }
  if (const json::Value* sectors = at(doc, {"SplitTimeInfo", "Sectors"})) {
    for (const json::Value& s : sectors->items)
      spec.sector_starts.push_back(number_of(s.find("SectorStartPct")));
  }
  return spec;
}

// Runs in two passes because a value can be written only once its variable has an offset, and
// offsets depend on the type and count of all variables before it. The first pass collects types
// and counts, the second fills the row.
std::vector<std::byte> telemetry_image_from_json(const json::Value& doc, std::string session_text,
                                                 std::vector<std::string>* unset) {
  ImageSpec spec;
  std::vector<const json::Value*> values;
  for (const json::Member& m : doc.members) {
    const json::Value* list = m.value.find("value");
    // Members without a non-empty value list are left out of the image altogether and are not
    // reported in unset.
    if (list == nullptr || list->items.empty()) continue;
    ImageVariable v{m.key};
    const auto& items = list->items;
    // The order of the tests matters, and one element can decide for the whole list. [true, false]
    // gives type 1, [1, 2.5] gives 5, [1, 3000000000] gives 3 and [1, 2] gives 2. A list mixing
    // booleans with whole numbers is not all boolean, so it falls through to the number types.
    if (std::all_of(items.begin(), items.end(),
                    [](const json::Value& e) { return e.kind == json::Kind::boolean; })) {
      v.type = 1;
    } else if (std::any_of(items.begin(), items.end(),
                           [](const json::Value& e) { return e.kind == json::Kind::floating; })) {
      v.type = 5;
    } else if (std::any_of(items.begin(), items.end(),
                           [](const json::Value& e) { return e.floating > 2147483647.0; })) {
      v.type = 3;
    } else {
      v.type = 2;
    }
    v.count = static_cast<std::int32_t>(items.size());
    spec.variables.push_back(v);
    // Pushed together with the variable, so index i means the same entry in both lists even after
    // members were skipped.
    values.push_back(list);
  }
  // Has to precede blank_row and set_value: the first needs the row length, the second the offsets
  // this call writes into the variables.
  spec.row_length = pack_variables(spec.variables);
  spec.session_info = std::move(session_text);
  std::vector<std::byte> row = blank_row(spec);
  for (std::size_t i = 0; i < spec.variables.size(); ++i) {
    const auto& items = values[i]->items;
    for (std::size_t k = 0; k < items.size(); ++k) {
      const double x =
          items[k].kind == json::Kind::boolean ? (items[k].boolean ? 1 : 0) : items[k].floating;
      // Tested for each element, so a name appears in unset once per value that could not be
      // written. With a null unset the failures are ignored.
      if (!set_value(spec, row, spec.variables[i].name, k, x) && unset != nullptr) {
        unset->push_back(spec.variables[i].name);
      }
    }
  }
  spec.buffers = {ImageBuffer{223240, row}};
  return encode_image(spec);
}

}  // namespace wendivalo::iracing

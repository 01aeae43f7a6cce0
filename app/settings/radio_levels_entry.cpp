/*
 * Converts radio levels between parsed JSON, the LevelsWire form and the packed RadioLevels.
 * Reading goes from JSON to wire and then to packed, writing takes the same path backwards, and
 * the object's fields are left to the collector's reader and writer.
 */
#include "app/settings/radio_levels_entry.h"

#include <utility>
#include <vector>

#include "base/json_writer.h"
#include "collector/records/levels_json.h"

namespace wendivalo::app {
namespace json = base::json;

base::Result<engine::LevelsWire> levels_wire_from_value(const json::Value& v) {
  if (v.kind == json::Kind::object) return collector::levels_wire_read(v);
  if (v.kind != json::Kind::array)
    return base::fail(json::invalid_type(v, "an object or an array"));
  // This check also bounds the loop below, which indexes the two names in kFields by element
  // number.
  if (v.items.size() > 2) {
    return base::fail(json::error_at(
        v, "invalid length " + std::to_string(v.items.size()) + ", expected 0 to 2 values"));
  }
  // The array's elements read as the object's fields in their order.
  static constexpr const char* kFields[] = {"overall", "topics"};
  json::Value as_object = json::make_object();
  as_object.at = v.at;
  // For example [x, y] becomes {"overall": x, "topics": y}, and [x] becomes {"overall": x},
  // leaving topics to its default.
  for (std::size_t i = 0; i < v.items.size(); ++i)
    as_object.members.push_back({kFields[i], v.items[i]});
  return collector::levels_wire_read(as_object);
}

base::Result<std::optional<engine::RadioLevels>> radio_levels_entry_from_json(
    const json::Value& v) {
  if (v.kind == json::Kind::null) return std::optional<engine::RadioLevels>{};
  auto wire = levels_wire_from_value(v);
  if (!wire) return base::fail(wire.error());
  return std::optional<engine::RadioLevels>{engine::radio_levels_from_wire(*wire)};
}

json::Value radio_levels_entry_to_value(const std::optional<engine::RadioLevels>& levels) {
  // Levels with nothing set are written like absent ones, so they read back as none.
  if (!levels || !engine::radio_levels_set(*levels)) return json::make_null();
  return collector::levels_wire_to_json(engine::radio_levels_to_wire(*levels));
}

std::string levels_wire_to_json_pretty(const engine::LevelsWire& wire) {
  return json::write_indented(collector::levels_wire_to_json(wire));
}

}  // namespace wendivalo::app

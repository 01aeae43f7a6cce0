// The radio levels as settings.json keeps them (`radio_levels`: null, or a
// LevelsWire object laid out like the rest of the file) and as a LevelsWire
// read from a value already parsed (the `levels` of a page's call or of a
// server reply). The compact form stays in collector/records/levels_json.h.
//
//   auto levels = radio_levels_entry_from_json(*doc->find("radio_levels"));  // none for null
//   std::string text = levels_wire_to_json_pretty(wire);
#pragma once

#include <optional>
#include <string>

#include "base/json.h"
#include "base/result.h"
#include "engine/guard/review/radio_levels.h"

namespace wendivalo::app {

// An object as levels_wire_read takes it, or an array of `overall` and
// `topics` (missing ones at their defaults, at most two); anything else fails.
base::Result<engine::LevelsWire> levels_wire_from_value(const base::json::Value& v);

// Null gives none; a LevelsWire gives its packed levels.
base::Result<std::optional<engine::RadioLevels>> radio_levels_entry_from_json(
    const base::json::Value& v);

// Null for none; else the LevelsWire object with the set topics in topic order.
base::json::Value radio_levels_entry_to_value(const std::optional<engine::RadioLevels>& levels);

// Indented by two blanks, "topics": {} when no topic is set.
std::string levels_wire_to_json_pretty(const engine::LevelsWire& wire);

}  // namespace wendivalo::app

// JSON forms of a switch value and of the override set. A value is written
// untagged (true/false, "word", ["word", ...]); a set is an object with
// "version" (required), "title", "flags" and "values" (absent reads as empty,
// null refused), or an array of those values in that order, the version
// first and required. Inside "flags" and "values" a name given twice keeps
// its later value. The server client reads the fetched set and writes its
// saved copy (engineer-version.json) this way.
//
//   auto set = feature_set_from_json(R"({"version": "7", "flags": {"s14.f1": true}})");
//   std::string text = feature_set_to_json_pretty(*set);
#pragma once

#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"
#include "engine/features/feature.h"

namespace wendivalo::engine {

// Tries a bool, a string, then an array of strings; anything else fails with
// "data did not match any variant of untagged enum Value".
base::Result<Value> untagged_value_from_json_value(const base::json::Value& v);
// The same from one whole JSON text.
base::Result<Value> untagged_value_from_json_text(std::string_view text);
base::json::Value feature_value_write(const Value& value);

base::Result<Set> feature_set_read(const base::json::Value& v);
base::Result<Set> feature_set_from_json(std::string_view text);

// Keys in the order version, title, flags, values, all four always; map
// entries in name order.
base::json::Value feature_set_write(const Set& set);
// The file form: indented by two blanks, an empty map as {}, no line break
// after the closing brace.
std::string feature_set_to_json_pretty(const Set& set);

}  // namespace wendivalo::engine

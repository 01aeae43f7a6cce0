// The environment overrides: WENDIVALO_FEATURES read into a map from switch name
// to value. The text is comma-separated items `name=on|off` (bool switches),
// `name=word` (single) or `name=word+word` (multi); blanks around items and
// around "=" and empty items are ignored, and a later item for a name replaces
// an earlier one. Errors are the bare message; the caller puts
// "WENDIVALO_FEATURES: " in front.
//
//   auto env = feature_env_overrides(table, "s14.f1=on, ir.iracing = on");
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "base/result.h"
#include "engine/features/feature.h"
#include "engine/features/feature_table.h"

namespace wendivalo::engine {

using FeatureEnv = std::unordered_map<std::string, Value, FeatureNameHash, std::equal_to<>>;

// One trimmed item into its switch name and value. Errors: "{item}: not
// name=value", "{name} is not in features.json", "{item}: not name=on|off",
// "{item}: not one of [\"a\", \"b\"]".
base::Result<std::pair<std::string, Value>> feature_env_item(const FeatureTable& table,
                                                             std::string_view item);

// The whole variable; nullopt (unset) or text that is not valid UTF-8 reads as
// empty. The first bad item is the error.
base::Result<FeatureEnv> feature_env_overrides(const FeatureTable& table,
                                               std::optional<std::string_view> text);

}  // namespace wendivalo::engine

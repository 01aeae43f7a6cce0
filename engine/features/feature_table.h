// The switch table: the checked rows of a features.json text in file order,
// with a name index built once so a lookup scans nothing and makes no string.
//
//   auto table = feature_table_load(text);      // JSON or check error as text
//   const Feature* row = feature_table_find(*table, "s14.f1");
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/result.h"
#include "engine/features/feature.h"

namespace wendivalo::engine {

// Hashes std::string and std::string_view alike (heterogeneous lookup).
struct FeatureNameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct FeatureTable {
  std::vector<Feature> rows;  // file order
  std::unordered_map<std::string, std::size_t, FeatureNameHash, std::equal_to<>> index;  // name -> row
};

// Reads a features.json text (a JSON array of rows; unknown keys ignored) and
// checks every row in file order. The error is the JSON reader's text or the
// first failed check, e.g. "s1.x twice".
base::Result<FeatureTable> feature_table_load(std::string_view text);

// The row named exactly `name` (bytes, case-sensitive), or null.
const Feature* feature_table_find(const FeatureTable& table, std::string_view name);

// Whether an override set may keep `value` for `name`: the name is a row and the
// value fits it.
bool feature_set_value_fits(const FeatureTable& table, std::string_view name, const Value& value);

}  // namespace wendivalo::engine

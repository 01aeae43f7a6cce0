// The words of chosen facts that the guard's list checks compare a line with:
// each line of a name fact and its last word, and the value of each fact a
// line may quote.
//
//   FactNameForms forms = guard_fact_name_forms(keys, facts);  // drivers = "Ana de Souza\nLi"
//   fact_name_form_next(forms) -> "ana de souza", "souza", "li", "li", then nothing
//   guard_fact_value_or_dash({"gap_ahead", "fuel_laps"}, facts) -> {"1.4", "-"}
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/records/facts.h"

namespace wendivalo::engine {

// Reads the name forms one at a time; the keys and the facts must outlive it.
struct FactNameForms {
  std::span<const std::string_view> keys;
  const Facts* facts = nullptr;
  std::size_t next_key = 0;
  std::optional<std::string_view> rest{};  // the lines of the current fact not yet read
  std::optional<std::string_view> last{};  // the last word of the line just given whole
};

// For each line of each listed fact that is present, in key order: the line
// lower-cased, then its last white-space word lower-cased (the whole line
// again when it has none). Forms under 2 characters are left out. Lines are
// cut at line feeds, a carriage return before one dropped.
FactNameForms guard_fact_name_forms(std::span<const std::string_view> keys, const Facts& facts);
std::optional<std::string> fact_name_form_next(FactNameForms& forms);

// One text per key, in order: the fact's value, or "-" when it is missing.
std::vector<std::string_view> guard_fact_value_or_dash(std::span<const std::string_view> keys,
                                                       const Facts& facts);

}  // namespace wendivalo::engine

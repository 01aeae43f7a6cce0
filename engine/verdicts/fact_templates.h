// Filling a finding or note template from the facts at the moment of use:
// every "{key}" of a fact becomes its value; other braces stay as written.
//
//   facts_placeholder_map({{"gap_ahead", "1.4"}}, "{gap_ahead} to {driver_ahead}")
//     -> "1.4 to {driver_ahead}"
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/records/facts.h"
#include "engine/records/facts_out.h"

namespace wendivalo::engine {

// The placeholder that names a fact: "{" + key + "}".
std::string fact_placeholder(std::string_view key);

// Every fact in the map's order replaces each "{key}" with its value
// verbatim. Whether a value that itself holds a placeholder is filled by a
// later fact is not defined.
std::string facts_placeholder_map(const Facts& facts, std::string text);

// A copy of `text` filled by facts_placeholder_map; placeholders that name no
// fact stay as written.
std::string fill_template_from_facts(std::string_view text, const Facts& facts);

// Removes every fact whose value cannot be true (fact_value_implausible) and
// returns the removed keys, in no particular order. A build's map gives its
// removed nodes to its spare ones.
std::vector<std::string> digest_map_entries_to_facts(const FactsOut& facts);

}  // namespace wendivalo::engine

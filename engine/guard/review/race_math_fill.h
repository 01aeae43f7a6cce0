// The race-math line said in place of a catch forecast, filled from the facts
// of the moment it is said.
//
//   guard_race_math_fill({{"leader_place", "2"}}, "P{leader_place} ahead.") -> "P2 ahead."
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/guard/grounding/placeholders.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// Nothing when a placeholder of the text cannot be filled.
inline std::optional<std::string> guard_race_math_fill(const Facts& facts, std::string_view text) {
  return fill_placeholders_from_facts(text, facts);
}

}  // namespace wendivalo::engine

/*
 * Looks up the names from the facts among the stored rival laps and returns the first that has
 * one.
 */
#include "engine/digest/reference_rival.h"

#include <string_view>

#include "engine/digest/digest_state.h"

namespace wendivalo::engine {

std::optional<std::string> digest_reference_rival_name(const DigestState& digest,
                                                       const Facts& facts) {
  if (facts.empty()) return std::nullopt;
  const auto& laps = digest.reference_laps.rival_latest;
  // The order is the preference: the car behind is tried only when the car ahead is unnamed or has
  // no stored lap.
  for (const char* key : {"driver_ahead", "driver_behind"}) {
    const std::optional<std::string_view> name = fact_text(facts, key);
    if (name && laps.find(std::string(*name)) != laps.end()) return std::string(*name);
  }
  return std::nullopt;
}

}  // namespace wendivalo::engine

/*
 * Starts from the axle words and appends the correction, choosing its direction by the way fact.
 */
#include "engine/digest/pressure_advice.h"

namespace wendivalo::engine {

std::string car_pressure_advice_words(const Facts& facts, std::string_view change_key,
                                      std::string_view way_key, std::string_view axle_words) {
  std::string text(axle_words);
  const auto way = fact_text(facts, way_key);
  if (!way) {
    text += " in it";
    return text;
  }
  // The braces are literal: psi_front_change goes in as {psi_front_change}, not as its value.
  text += " about {";
  text += change_key;
  text += *way == "down" ? "} psi over the middle, take that out cold"
                         : "} psi under the middle, add that cold";
  return text;
}

}  // namespace wendivalo::engine

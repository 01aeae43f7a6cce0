/*
 * Tests a fact against a limit; 1.0 against a limit of 1.0 is false.
 */
#include "engine/digest/fact_number_below.h"

namespace wendivalo::engine {

bool fact_number_below(const Facts& facts, std::string_view key, double limit) {
  const std::optional<double> value = facts_number(facts, key);
  return value && *value < limit;
}

}  // namespace wendivalo::engine

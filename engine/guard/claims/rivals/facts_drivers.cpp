/*
 * Builds one fact key per role and gathers the drivers found under those keys.
 */
#include "engine/guard/claims/rivals/facts_drivers.h"

#include <optional>
#include <string>

namespace wendivalo::engine {

std::vector<std::string_view> facts_drivers_by_prefix(std::span<const std::string_view> roles,
                                                      const Facts& facts) {
  std::vector<std::string_view> drivers;
  std::string key;
  for (std::string_view role : roles) {
    // Overwrites the previous key, so one string serves every role.
    key.assign(role).append("_driver");
    // A driver holding two roles is listed twice.
    if (const std::optional<std::string_view> driver = fact_text(facts, key))
      drivers.push_back(*driver);
  }
  return drivers;
}

}  // namespace wendivalo::engine

// The drivers the facts name for a list of roles ("leader", "two_ahead" ...):
// the value of "<role>_driver" for each role whose fact exists.
//
//   facts {"leader_driver": "Ana Souza"}: facts_drivers_by_prefix({"leader", "podium"}) -> {"Ana
//   Souza"}
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "engine/records/facts.h"

namespace wendivalo::engine {

// In the order of the roles; a role without its driver fact adds nothing.
// The views point into `facts`.
std::vector<std::string_view> facts_drivers_by_prefix(std::span<const std::string_view> roles,
                                                      const Facts& facts);

}  // namespace wendivalo::engine

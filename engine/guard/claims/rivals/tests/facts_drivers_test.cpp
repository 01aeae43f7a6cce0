/*
 * Looks up the driver fact of each role, in role order, skipping roles without one and keeping
 * repeats.
 */
#include "engine/guard/claims/rivals/facts_drivers.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace wendivalo::engine {
namespace {

TEST(facts_drivers_by_prefix, gives_the_drivers_of_roles_that_have_one) {
  const Facts facts = {
      {"leader_driver", "Ana Souza"}, {"two_ahead_driver", "Rui Costa"}, {"podium_gap", "3.1"}};
  // "podium" has a gap fact but no podium_driver, so it adds nothing; "leader" twice gives Ana
  // Souza twice.
  const std::vector<std::string_view> roles = {"leader", "podium", "two_ahead", "leader"};
  EXPECT_EQ(facts_drivers_by_prefix(roles, facts),
            (std::vector<std::string_view>{"Ana Souza", "Rui Costa", "Ana Souza"}));
  const std::vector<std::string_view> one = {"leader", "podium"};
  EXPECT_EQ(facts_drivers_by_prefix(one, facts).size(), 1u);
}

}  // namespace
}  // namespace wendivalo::engine

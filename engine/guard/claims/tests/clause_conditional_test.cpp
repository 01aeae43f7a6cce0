#include "engine/guard/claims/clause_conditional.h"

#include <gtest/gtest.h>

#include "engine/guard/claims/rival_roles.h"

namespace wendivalo::engine {
namespace {

TEST(clause_is_conditional, whole_words_of_either_language) {
  EXPECT_TRUE(clause_is_conditional("If he pits you can catch him"));
  EXPECT_TRUE(clause_is_conditional("quando ele parar"));
  EXPECT_TRUE(clause_is_conditional("ENTÃO dá pra pegar"));
  EXPECT_FALSE(clause_is_conditional("Sesame, lifted, thence"));
  EXPECT_FALSE(clause_is_conditional("You can catch him"));
}

TEST(claims_rival_roles, words_drivers_placeholders_and_places) {
  const Facts facts{{"leader_gain", "0.4"},    {"leader_driver", "Nils Orwen"},
                    {"podium_gain", "0.2"},    {"podium_place", "3"},
                    {"two_ahead_gain", "0.1"}, {"three_ahead_driver", "Ivo Trask"}};
  using Roles = std::vector<std::string_view>;
  EXPECT_EQ(claims_rival_roles("You can catch the leader", facts), Roles{"leader"});
  EXPECT_EQ(claims_rival_roles("ORWEN is out of reach", facts), Roles{"leader"});
  EXPECT_EQ(claims_rival_roles("P3 is within reach of the líder", facts),
            Roles({"leader", "podium"}));
  EXPECT_EQ(claims_rival_roles("{two_ahead_gap} to find", facts), Roles{"two_ahead"});
  // no gain fact, no role
  EXPECT_EQ(claims_rival_roles("Trask is out of reach", facts), Roles{});
  EXPECT_EQ(claims_rival_roles("P33 and the winner", facts), Roles{});
}

}  // namespace
}  // namespace wendivalo::engine

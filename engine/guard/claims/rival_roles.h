// Which of the race-math cars a text speaks of: the class leader, the podium
// car, the cars two and three places up. A role counts only while the facts
// hold its gain a lap.
//
//   facts {"leader_gain": "0.4", "leader_driver": "Nils Orwen"}
//   claims_rival_roles("You can catch the leader", facts) -> {"leader"}
//   claims_rival_roles("Orwen is out of reach", facts)    -> {"leader"}
#pragma once

#include <string_view>
#include <vector>

#include "engine/records/facts.h"

namespace wendivalo::engine {

// The role keys named, in role order ("leader", "podium", "two_ahead",
// "three_ahead"): by a role word, by the last word of the role's driver, by a
// placeholder of the role's facts, or by "p" and the role's place.
std::vector<std::string_view> claims_rival_roles(std::string_view text, const Facts& facts);

}  // namespace wendivalo::engine

// Which of the race-math cars a text speaks of: the class leader, the podium
// car, the cars two and three places up. A role counts only while the facts
// hold its gain a lap.
//
//   facts {"leader_gain": "0.4", "leader_driver": "Nils Orwen"}
//   claims_rival_roles("You can catch the leader", facts) -> {"leader"}
//   claims_rival_roles("Orwen is out of reach", facts)    -> {"leader"}
//   claims_race_math_roles("{podium_gap} to {leader_lap}") -> {"leader", "podium"}
//   claims_race_math_question("can we win?", facts with leader gap, gain, lap) -> "leader"
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/guard/claims/rivals/rival_table.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// The role keys named, in role order: by a role word, by the last word of the
// role's driver, by a placeholder of the role's facts, or by its place ("p4",
// "o quarto"). The views point into `kRaceMathRoles`.
std::vector<std::string_view> claims_rival_roles(std::string_view text, const Facts& facts);

// The roles whose race-math placeholders ("{leader_gap}", "{podium_gain}",
// "{two_ahead_lap}", "{three_ahead_pace}" ...) the text holds, in role order.
std::vector<std::string_view> claims_race_math_roles(std::string_view text);

// The role's "_driver" fact.
std::optional<std::string_view> claims_role_driver(const Facts& facts, std::string_view role);

// Whether the text names exactly one role, and that car is caught at the
// current pace.
bool claims_one_role_in_reach(std::string_view text, const Facts& facts);

// Whether the race-math numbers of an answer sentence that names no car are
// those of the one car the answer, or else the question, is about. `sentence`
// is as the answer guard holds it (placeholders unfilled, digits perhaps
// hidden); `earlier` is the answer's sentences kept so far, joined by spaces.
bool claims_race_math_asked(std::string_view sentence, std::string_view earlier,
                            std::string_view question, const Facts& facts);

// The role whose car the question asks the needs of (the lap time or pace to
// catch it, whether the race can still be won), when the facts hold its gap,
// gain and lap.
std::optional<std::string_view> claims_race_math_question(std::string_view question,
                                                          const Facts& facts);

}  // namespace wendivalo::engine

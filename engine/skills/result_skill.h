// The race result and the race targets, as plain texts (the topic notes make
// each result text a news note).
//
//   skill_result({{"start_class_place", "5"}}, true)
//     -> {"finished P{class_place} from P{start_class_place}"}
//   skill_targets({{"podium_gap", "4.2"}})
//     -> {"the podium, P{podium_place}: {podium_driver} {podium_gap} s ahead"}
#pragma once

#include <string>
#include <vector>

#include "engine/records/facts.h"

namespace wendivalo::engine {

// Where the driver stands or finished against his start, then the corner
// that cost him most this race. The result line comes even from empty facts.
// `finished`: the player's car is no longer running.
std::vector<std::string> skill_result(const Facts& facts, bool finished);

// One line per race target that has a gap (the leader, the podium, two and
// three places ahead, in that order): the gain a lap it takes, the lap time
// that means, and whether the last lap's pace would do it.
std::vector<std::string> skill_targets(const Facts& facts);

}  // namespace wendivalo::engine

// The race targets (the leader, the podium, two and three places ahead) as
// findings of the group "fight", for a question or a look at the fight.
//
//   target_verdicts(facts)[0].now  -> "the podium, P3: Ross 4.2 s ahead ..."
#pragma once

#include <vector>

#include "engine/moments/finding.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// One finding per target text, in order; `now` filled from the facts.
std::vector<Finding> target_verdicts(const Facts& facts);

}  // namespace wendivalo::engine

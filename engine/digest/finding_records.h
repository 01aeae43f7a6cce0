// Ready sentences made into findings of a digest moment: the text as written
// and filled from the facts, tagged with the group that made it.
//
//   digest_track_facts_extend(out, {"brake later at {worst_corner}"}, {{"worst_corner", "T4"}})
//     appends {skill "track", note "brake later at {worst_corner}", now "brake later at T4"}
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/moments/finding.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// Appends one finding per text, in order, with the group "track".
void digest_track_facts_extend(std::vector<Finding>& findings, std::span<const std::string> texts,
                               const Facts& facts);

// The same with the group "fight".
void digest_corner_facts_extend(std::vector<Finding>& findings, std::span<const std::string> texts,
                                const Facts& facts);

}  // namespace wendivalo::engine

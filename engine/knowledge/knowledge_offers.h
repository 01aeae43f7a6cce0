// Which switched skills of the catalogue join a race context: the topics
// offered for the situation at hand, and the topics of every switched skill
// that is on. Topics come in catalogue order with consecutive repeats
// dropped (a topic repeated further apart stays).
//
//   for (std::string_view topic : knowledge_offers_for("clear")) add_findings(topic);
#pragma once

#include <string_view>
#include <vector>

namespace wendivalo::engine {

// The topics of the entries with an offer function and a switch that is on,
// whose occasions hold `situation` (exact word). With `kn.offer` on, the
// track-knowledge topic is never offered: that knowledge goes out as a
// candidate line instead.
std::vector<std::string_view> knowledge_offers_for(std::string_view situation);

// The topics of the entries with an offer function and a switch that is on,
// whatever the situation.
std::vector<std::string_view> switched_skill_topics();

}  // namespace wendivalo::engine

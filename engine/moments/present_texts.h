// Keeps the parts of a sentence that have something to say, so a joined list
// never shows an empty slot ("turn 3, " or ", fast").
//
//   digest_collect_present_texts({"turn 1", "", "hairpin"}) -> {"turn 1", "hairpin"}
#pragma once

#include <string>
#include <vector>

namespace wendivalo::engine {

// The texts that are not empty, in their order.
std::vector<std::string> digest_collect_present_texts(std::vector<std::string> texts);

}  // namespace wendivalo::engine

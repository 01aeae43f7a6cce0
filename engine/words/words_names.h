// Texts tidied for use as names or sentences: white space around them and
// their closing full stops go; what is left empty goes too.
//
//   words_names_collect({" Brake early. ", "...", "Les Combes"}) -> {"Brake early", "Les Combes"}
#pragma once

#include <string>
#include <vector>

namespace wendivalo::engine {

// Each text trimmed (Unicode white space), every trailing "." removed, trimmed
// again; empty results dropped; order kept.
std::vector<std::string> words_names_collect(std::vector<std::string> texts);

}  // namespace wendivalo::engine

// The corner fixes of a fix list's code column in the words the server reads
// in a closer look at a corner.
//
//   corner_fix_words("brake_later,exit")   -> {"brake later", "work on the exit"}
//   corner_fix_words("brake_later, exit")  -> {"brake later"}  (pieces are not trimmed)
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::engine {

// One phrase per known code, in the list's order; unknown codes are left out.
std::vector<std::string> corner_fix_words(std::string_view codes);

}  // namespace wendivalo::engine

// Whether a clause only says what happens under a condition ("if he pits you
// can catch him"), so it makes no claim on the present.
//
//   clause_is_conditional("If he pits, you can catch him") -> true
//   clause_is_conditional("Then box")                       -> true
//   clause_is_conditional("Sesame")                         -> false (whole words only)
#pragma once

#include <array>
#include <string_view>

namespace wendivalo::engine {

// English and Portuguese together, lower case.
inline constexpr std::array<std::string_view, 13> if_words = {
    "se",    "if",     "caso",   "when",   "once",   "then", "maybe",
    "after", "talvez", "unless", "depois", "quando", "então"};

// True when a word of the lower-cased clause is one of `if_words`.
bool clause_is_conditional(std::string_view clause);

}  // namespace wendivalo::engine

// Whole-word matching of texts in key form (lower case, words separated by
// single blanks), as the knowledge lookups compare car and track names.
//
//   contains_words("porsche 911 gt3 r", "gt3 r") -> true
//   contains_words("gt3r", "gt3")                -> false
#pragma once

#include <string_view>

namespace wendivalo::base {

// Whether " " + haystack + " " contains " " + needle + " " as a plain,
// case-sensitive substring: the needle occurs starting and ending at a blank
// or at an end of the haystack. An empty needle matches nothing.
bool contains_words(std::string_view haystack, std::string_view needle);

}  // namespace wendivalo::base

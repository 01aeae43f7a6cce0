// Whole-word matching of texts in key form (lower case, words separated by
// single blanks), as the knowledge lookups compare car and track names,
// plain replacing of pieces of a text, and ASCII-only case folding.
//
//   contains_words("porsche 911 gt3 r", "gt3 r") -> true
//   contains_words("gt3r", "gt3")                -> false
//   replace_all("a  b  c", "  ", " ")           -> "a b c"
#pragma once

#include <string>
#include <string_view>

namespace wendivalo::base {

// Whether " " + haystack + " " contains " " + needle + " " as a plain,
// case-sensitive substring: the needle occurs starting and ending at a blank
// or at an end of the haystack. An empty needle matches nothing.
bool contains_words(std::string_view haystack, std::string_view needle);

// Every occurrence of `from` replaced by `to` in one left-to-right pass; what
// a replacement writes is not searched again. An empty `from` changes nothing.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

// 'A' to 'Z' lowered; every other byte as it is.
constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Equal texts with ASCII letters compared without case.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);

}  // namespace wendivalo::base

// Replacing one character of a text everywhere, as before a number with a
// decimal comma is read (whole patterns: base::replace_all).
//
//   guard_text_replace_char("1,4", U',', ".") -> "1.4"
#pragma once

#include <string>
#include <string_view>

namespace wendivalo::engine {

// Every occurrence of the character replaced; the text is UTF-8, so a
// character outside ASCII is found as its whole byte sequence.
std::string guard_text_replace_char(std::string_view text, char32_t pattern,
                                    std::string_view replacement);

}  // namespace wendivalo::engine

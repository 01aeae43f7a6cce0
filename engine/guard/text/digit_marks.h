// Digits hidden behind private-use characters (U+E000 + d for digit d), so a
// number the checks already settled is not read again, and brought back
// before a line is said.
//
//   text_mask_digits("P3", out)              // out += "P\uE003"
//   text_unmasked("P\uE003")                 -> "P3"
#pragma once

#include <string>
#include <string_view>

namespace wendivalo::engine {

// Appends the text with every ASCII digit turned into its mark.
void text_mask_digits(std::string_view text, std::string& out);

// Appends the text with every mark turned back into its digit; everything
// else, ill-formed bytes included, is copied as it is.
void text_unmask_digits(std::string_view text, std::string& out);

std::string text_unmasked(std::string_view text);

// The text without any of the guard's own marks (U+E000 to U+E00B): text
// from outside must not bring one in, or unmasking would put back a digit or
// a label the line never had.
std::string text_without_guard_marks(std::string_view text);

// The text without any private-use character (U+E000 to U+F8FF and the two
// supplementary private-use planes): the guard's marks among them, and
// anything else from outside that a voice would read out as noise.
std::string text_without_private_use(std::string_view text);

}  // namespace wendivalo::engine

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

}  // namespace wendivalo::engine

// Unicode character classes and full case mapping, the same for every process
// locale. ASCII input never reaches the Unicode tables.
//
//   is_numeric(U'½')   -> true  (general categories Nd, Nl and No)
//   to_upper("straße") -> "STRASSE"
//   to_lower("ΟΔΟΣ")   -> "οδος"  (a capital sigma that ends a word becomes ς)
#pragma once

#include <string>
#include <string_view>

namespace wendivalo::base {

// The White_Space property: ASCII blanks and controls 9..13, U+0085, U+00A0,
// U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
bool is_white_space(char32_t c);
// The Alphabetic property (letters, letter numbers, some marks).
bool is_alphabetic(char32_t c);
// General category Nd, Nl or No: digits, '½', '²', 'Ⅻ' and the like.
bool is_numeric(char32_t c);
// The Uppercase property (it includes letters such as 'Ⓐ' that are not Lu).
bool is_upper(char32_t c);
// The Lowercase property (it includes 'ª' and 'º', which are not Ll).
bool is_lower(char32_t c);
// Alphabetic or numeric as above.
bool is_alphanumeric(char32_t c);

// Full case mapping of UTF-8 text by the root locale's rules: one character
// may become several ("ß" -> "SS", "İ" -> "i̇"), and a capital sigma at the
// end of a word lowers to final sigma. Ill-formed input is first decoded with
// U+FFFD replacements, so the result is always valid UTF-8.
std::string to_lower(std::string_view utf8);
std::string to_upper(std::string_view utf8);

}  // namespace wendivalo::base

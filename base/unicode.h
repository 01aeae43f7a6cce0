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

// The tables for characters above ASCII; the tests below answer ASCII inline,
// as they run once per character of every line.
bool is_white_space_above_ascii(char32_t c);
bool is_alphabetic_above_ascii(char32_t c);
bool is_numeric_above_ascii(char32_t c);

// The White_Space property: ASCII blanks and controls 9..13, U+0085, U+00A0,
// U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
inline bool is_white_space(char32_t c) {
  if (c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r');
  return is_white_space_above_ascii(c);
}
// The Alphabetic property (letters, letter numbers, some marks).
inline bool is_alphabetic(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  return is_alphabetic_above_ascii(c);
}
// General category Nd, Nl or No: digits, '½', '²', 'Ⅻ' and the like.
inline bool is_numeric(char32_t c) {
  if (c < 0x80) return c >= '0' && c <= '9';
  return is_numeric_above_ascii(c);
}
// The Uppercase property (it includes letters such as 'Ⓐ' that are not Lu).
bool is_upper(char32_t c);
// The Lowercase property (it includes 'ª' and 'º', which are not Ll).
bool is_lower(char32_t c);
// Alphabetic or numeric as above.
inline bool is_alphanumeric(char32_t c) { return is_alphabetic(c) || is_numeric(c); }

// Full case mapping of UTF-8 text by the root locale's rules: one character
// may become several ("ß" -> "SS", "İ" -> "i̇"), and a capital sigma at the
// end of a word lowers to final sigma. Ill-formed input is first decoded with
// U+FFFD replacements, so the result is always valid UTF-8.
std::string to_lower(std::string_view utf8);
std::string to_upper(std::string_view utf8);

}  // namespace wendivalo::base

// The matching form of a name: ASCII capitals and the accented Latin-1 vowels,
// Ç and Ñ made plain small letters, so "MotorLand Aragón" and "motorland
// aragon" compare equal. Every other character is kept as it is (Å, Æ, Ø, ß,
// ý and everything outside Latin-1 included); ill-formed bytes pass unchanged.
//
//   fold_accents_lowercase("Ímola São Paulo") -> "imola sao paulo"
//   fold_accents_lowercase("Lånkebanen")      -> "lånkebanen"
#pragma once

#include <string>
#include <string_view>

namespace wendivalo::base {

// Appends the folded text to `out`.
void fold_accents_lowercase(std::string_view text, std::string& out);

std::string fold_accents_lowercase(std::string_view text);

}  // namespace wendivalo::base

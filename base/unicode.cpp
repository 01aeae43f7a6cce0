/*
 * Classifies characters and maps letter case, with ICU supplying the Unicode data. is_upper,
 * is_lower and the case mappings answer for ASCII without ICU, while the above_ascii functions ask
 * it directly. Text with any other byte goes through map_case, which replaces ill-formed input
 * before mapping.
 */
#include "base/unicode.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/uchar.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <cstdint>

#include "base/ascii_case.h"
#include "base/utf.h"

namespace wendivalo::base {
namespace {

bool is_ascii(char32_t c) { return c < 0x80; }
bool is_ascii_upper(char32_t c) { return c >= 'A' && c <= 'Z'; }
bool is_ascii_lower(char32_t c) { return c >= 'a' && c <= 'z'; }

UChar32 icu_char(char32_t c) { return static_cast<UChar32>(c); }

using IcuCaseMapping = void (*)(const char*, uint32_t, icu::StringPiece, icu::ByteSink&,
                                icu::Edits*, UErrorCode&);

std::string map_case(std::string_view utf8, IcuCaseMapping mapping) {
  const std::string valid = utf8_lossy(utf8);
  std::string out;
  // Only a first guess, since mapping can lengthen text: İ takes two bytes, its lower case i plus
  // U+0307 three.
  out.reserve(valid.size());
  icu::StringByteSink<std::string> sink(&out);
  // ICU functions return at once if the status already holds a failure, so it must start as
  // success.
  UErrorCode status = U_ZERO_ERROR;
  // "" is ICU's root locale; a null pointer would mean the process default,
  // and with it Turkish or Lithuanian rules on some machines.
  mapping("", 0, icu::StringPiece(valid.data(), static_cast<int32_t>(valid.size())), sink, nullptr,
          status);
  if (U_FAILURE(status)) return valid;  // only on allocation failure; keep the text
  return out;
}

}  // namespace

bool is_white_space_above_ascii(char32_t c) {
  return u_hasBinaryProperty(icu_char(c), UCHAR_WHITE_SPACE);
}

bool is_alphabetic_above_ascii(char32_t c) { return u_isUAlphabetic(icu_char(c)); }

bool is_numeric_above_ascii(char32_t c) {
  // The mask has one bit set, that of the character's general category, so a single AND tests all
  // three number categories.
  const auto category = U_GET_GC_MASK(icu_char(c));
  return (category & (U_GC_ND_MASK | U_GC_NL_MASK | U_GC_NO_MASK)) != 0;
}

bool is_upper(char32_t c) {
  if (is_ascii(c)) return is_ascii_upper(c);
  // The Uppercase property is wider than category Lu: it includes Ⓐ (U+24B6).
  return u_hasBinaryProperty(icu_char(c), UCHAR_UPPERCASE);
}

bool is_lower(char32_t c) {
  if (is_ascii(c)) return is_ascii_lower(c);
  return u_hasBinaryProperty(icu_char(c), UCHAR_LOWERCASE);
}

std::string to_lower(std::string_view utf8) {
  if (ascii_prefix_size(utf8) == utf8.size()) {
    std::string out(utf8);
    // An upper-case letter gains the 0x20 bit; no other byte changes.
    ascii_lower_bytes(out.data(), out.size(), out.data());
    return out;
  }
  // ICU gets the whole text, ASCII prefix included, because neighbours matter: Σ lowers to ς at
  // the end of a word and to σ elsewhere.
  return map_case(utf8, &icu::CaseMap::utf8ToLower);
}

std::string to_upper(std::string_view utf8) {
  if (is_ascii(utf8)) {
    std::string out(utf8);
    for (char& ch : out)
      if (is_ascii_lower(static_cast<unsigned char>(ch))) ch = static_cast<char>(ch - 'a' + 'A');
    return out;
  }
  return map_case(utf8, &icu::CaseMap::utf8ToUpper);
}

}  // namespace wendivalo::base

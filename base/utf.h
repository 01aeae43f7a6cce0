// Decoding game and file texts into UTF-8, and small code-point helpers.
//
// Every decoder here returns valid UTF-8 whatever bytes it is given: broken
// input turns into U+FFFD, never into an error. An ill-formed UTF-8 sequence is
// replaced by one U+FFFD per "maximal subpart" (the Unicode Standard's
// recommended practice, also the WHATWG decoder's), so
//
//   utf8_lossy("Jos\xC3")       == "Jos\uFFFD"
//   utf8_lossy("\xF0\x90\x80A") == "\uFFFDA"   (one mark for the truncated 4-byte form)
//   fixed_text_field(" Max \0junk") == "Max"
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::base {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// Whether `bytes` is well-formed UTF-8: no overlong forms, no surrogates
// (U+D800..U+DFFF), nothing above U+10FFFF, no truncated sequence.
bool utf8_valid(std::string_view bytes);

// `bytes` as UTF-8 with each maximal ill-formed subpart replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// Windows-1252 by the WHATWG index: 0x80..0x9F through the code page's table,
// with the five unassigned bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D kept as the
// C1 controls of the same value; every other byte is the code point of its value.
std::string windows1252_decode(std::string_view bytes);

// Little-endian UTF-16 to UTF-8. An unpaired surrogate and an odd last byte
// each become U+FFFD. No byte order mark is expected or removed.
std::string utf16le_decode(std::span<const std::byte> bytes);

// A fixed-width character field of a binary record: the text ends at the first
// zero byte (or the field's end), is decoded with utf8_lossy and trimmed of
// Unicode White_Space at both ends.
std::string fixed_text_field(std::span<const std::byte> field);
std::string fixed_text_field(std::string_view field);

// The same as trim_white_space, read a character at a time from each end.
std::string_view trim_white_space_edges(std::string_view text);

// `text` without leading and trailing Unicode White_Space (U+0085, U+00A0,
// U+3000 and the rest, not only ASCII blanks). Ill-formed bytes are not white.
// A text that begins and ends with a printable ASCII byte, as most do, is
// answered inline.
inline std::string_view trim_white_space(std::string_view text) {
  const auto plain = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > ' ' && byte < 0x80;
  };
  if (!text.empty() && plain(text.front()) && plain(text.back())) return text;
  return trim_white_space_edges(text);
}

// One character read from UTF-8 text: a well-formed sequence (ok) or the
// maximal ill-formed subpart, which stands for one U+FFFD. `length` is at
// least 1, so a loop `pos += length` always advances.
struct Utf8Char {
  char32_t code_point = 0;
  std::size_t length = 1;
  bool ok = true;
};

// Both readers below for a character that is not one ASCII byte.
Utf8Char utf8_char_at_above_ascii(std::string_view text, std::size_t pos);
Utf8Char utf8_char_before_above_ascii(std::string_view text, std::size_t pos);

// The character that starts at byte `pos` (pos < text.size()). An ASCII byte
// is read inline: most text is ASCII and is read a character at a time.
inline Utf8Char utf8_char_at(std::string_view text, std::size_t pos) {
  const auto byte = static_cast<unsigned char>(text[pos]);
  if (byte < 0x80) return {byte, 1, true};
  return utf8_char_at_above_ascii(text, pos);
}

// The character that ends just before byte `pos` (0 < pos <= text.size()):
// the well-formed sequence that ends exactly there, or else one ill-formed
// byte (U+FFFD, length 1, not ok). Lets a scan look behind a found offset.
inline Utf8Char utf8_char_before(std::string_view text, std::size_t pos) {
  const auto byte = static_cast<unsigned char>(text[pos - 1]);
  if (byte < 0x80) return {byte, 1, true};
  return utf8_char_before_above_ascii(text, pos);
}

// The pieces of `text` between runs of Unicode White_Space, in order, as
// views into `text`; ill-formed bytes are not white.
//   split_white_space("  Ana de\u00A0Souza ") -> {"Ana", "de", "Souza"}
std::vector<std::string_view> split_white_space(std::string_view text);

// Appends `c` encoded as UTF-8; a surrogate or a value above U+10FFFF is
// written as U+FFFD.
void append_utf8(std::string& out, char32_t c);

// The code points of `text`; ill-formed parts come out as U+FFFD as in
// utf8_lossy.
std::u32string utf8_to_u32(std::string_view text);

// Code points back to UTF-8 (invalid ones as U+FFFD).
std::string u32_to_utf8(std::u32string_view text);

}  // namespace wendivalo::base

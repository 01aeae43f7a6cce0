#include "base/utf.h"

#include <cstdint>

#include "base/unicode.h"

namespace wendivalo::base {
namespace {

// One step of a UTF-8 decode: a well-formed sequence (ok) or the maximal
// subpart of an ill-formed one, which stands for a single U+FFFD.
struct Step {
  char32_t code_point;
  std::size_t length;
  bool ok;
};

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Follows the table of well-formed byte sequences in the Unicode Standard
// (section 3.9): the second byte's range depends on the lead byte, which is
// what rules out overlongs, surrogates and values above U+10FFFF.
Step decode_at(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t trail = 0;
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  char32_t cp = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    trail = 1;
    cp = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trail = 2;
    cp = lead & 0x0Fu;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trail = 3;
    cp = lead & 0x07u;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    return {kReplacementCharacter, 1, false};
  }
  for (std::size_t k = 1; k <= trail; ++k) {
    if (i + k >= s.size()) return {kReplacementCharacter, k, false};
    const unsigned char b = byte(i + k);
    if (b < lo || b > hi) return {kReplacementCharacter, k, false};
    lo = 0x80;
    hi = 0xBF;
    cp = (cp << 6) | (b & 0x3Fu);
  }
  return {cp, trail + 1, true};
}

std::string_view as_chars(std::span<const std::byte> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// An ASCII byte is a whole character at either end, so it is tested without
// decoding; most texts start and end in one.
bool is_ascii_byte(char c) { return static_cast<unsigned char>(c) < 0x80; }

bool is_white_at_front(std::string_view s, std::size_t& length) {
  if (is_ascii_byte(s.front())) {
    length = 1;
    return is_white_space(static_cast<unsigned char>(s.front()));
  }
  const Step step = decode_at(s, 0);
  length = step.length;
  return step.ok && is_white_space(step.code_point);
}

// The last code point starts at the last byte that is not a continuation byte
// (at most three back); it counts only if it is well formed and ends the text.
bool is_white_at_back(std::string_view s, std::size_t& length) {
  if (is_ascii_byte(s.back())) {
    length = 1;
    return is_white_space(static_cast<unsigned char>(s.back()));
  }
  std::size_t start = s.size() - 1;
  while (start > 0 && s.size() - start < 4 && is_continuation(static_cast<unsigned char>(s[start])))
    --start;
  const Step step = decode_at(s, start);
  if (!step.ok || start + step.length != s.size()) return false;
  length = step.length;
  return is_white_space(step.code_point);
}

// Windows-1252 bytes 0x80..0x9F; the unassigned five map to themselves.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

bool utf8_valid(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    const Step step = decode_at(bytes, i);
    if (!step.ok) return false;
    i += step.length;
  }
  return true;
}

std::string utf8_lossy(std::string_view bytes) {
  if (utf8_valid(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  std::size_t i = 0;
  while (i < bytes.size()) {
    const Step step = decode_at(bytes, i);
    if (step.ok)
      out.append(bytes.substr(i, step.length));
    else
      append_utf8(out, kReplacementCharacter);
    i += step.length;
  }
  return out;
}

std::string windows1252_decode(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80)
      out.push_back(ch);
    else if (b < 0xA0)
      append_utf8(out, kWindows1252High[b - 0x80]);
    else
      append_utf8(out, b);
  }
  return out;
}

std::string utf16le_decode(std::span<const std::byte> bytes) {
  const std::size_t units = bytes.size() / 2;
  const auto unit = [&](std::size_t k) {
    return static_cast<char32_t>(std::to_integer<unsigned>(bytes[2 * k]) |
                                 (std::to_integer<unsigned>(bytes[2 * k + 1]) << 8));
  };
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t k = 0; k < units; ++k) {
    const char32_t u = unit(k);
    if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
      const char32_t next = unit(k + 1);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
        ++k;
        continue;
      }
    }
    append_utf8(out, u);  // a lone surrogate comes out as U+FFFD
  }
  if (bytes.size() % 2 != 0) append_utf8(out, kReplacementCharacter);
  return out;
}

std::string fixed_text_field(std::string_view field) {
  const std::size_t nul = field.find('\0');
  if (nul != std::string_view::npos) field = field.substr(0, nul);
  return std::string(trim_white_space(utf8_lossy(field)));
}

std::string fixed_text_field(std::span<const std::byte> field) {
  return fixed_text_field(as_chars(field));
}

std::string_view trim_white_space_edges(std::string_view text) {
  std::size_t length = 0;
  while (!text.empty() && is_white_at_front(text, length)) text.remove_prefix(length);
  while (!text.empty() && is_white_at_back(text, length)) text.remove_suffix(length);
  return text;
}

void append_utf8(std::string& out, char32_t c) {
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacementCharacter;
  const auto put = [&](std::uint32_t b) { out.push_back(static_cast<char>(b)); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
}

std::u32string utf8_to_u32(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const Step step = decode_at(text, i);
    out.push_back(step.code_point);
    i += step.length;
  }
  return out;
}

std::string u32_to_utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char32_t c : text) append_utf8(out, c);
  return out;
}

Utf8Char utf8_char_at_above_ascii(std::string_view text, std::size_t pos) {
  const Step step = decode_at(text, pos);
  return {step.code_point, step.length, step.ok};
}

Utf8Char utf8_char_before_above_ascii(std::string_view text, std::size_t pos) {
  std::size_t start = pos - 1;
  while (start > 0 && pos - start < 4 && is_continuation(static_cast<unsigned char>(text[start])))
    --start;
  const Step step = decode_at(text, start);
  if (!step.ok || start + step.length != pos) return {kReplacementCharacter, 1, false};
  return {step.code_point, step.length, true};
}

std::vector<std::string_view> split_white_space(std::string_view text) {
  std::vector<std::string_view> pieces;
  // Pieces are at least a byte apart: one allocation instead of one per doubling.
  pieces.reserve((text.size() + 1) / 2);
  std::size_t start = text.size();  // no piece open
  for (std::size_t pos = 0; pos < text.size();) {
    // An ASCII byte is its own character: no decoding for it.
    const auto lead = static_cast<unsigned char>(text[pos]);
    const Step step = lead < 0x80 ? Step{lead, 1, true} : decode_at(text, pos);
    const bool white = step.ok && is_white_space(step.code_point);
    if (white && start < pos) {
      pieces.push_back(text.substr(start, pos - start));
      start = text.size();
    } else if (!white && start == text.size()) {
      start = pos;
    }
    pos += step.length;
  }
  if (start < text.size()) pieces.push_back(text.substr(start));
  return pieces;
}

}  // namespace wendivalo::base

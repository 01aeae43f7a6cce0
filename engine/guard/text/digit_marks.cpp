/*
 * Swaps ASCII digits for private-use marks and back, and strips such marks from text. Masking goes
 * byte by byte, while the other walks step by whole decoded characters and copy ill-formed bytes
 * through unchanged.
 */
#include "engine/guard/text/digit_marks.h"

#include "base/utf.h"

namespace wendivalo::engine {

namespace {
constexpr char32_t kFirstMark = 0xE000;
constexpr char32_t kLastGuardMark = 0xE00B;
}  // namespace

void text_mask_digits(std::string_view text, std::string& out) {
  out.reserve(out.size() + text.size());
  for (char c : text) {
    // Bytes of a multi-byte UTF-8 character are 0x80 or above, so none can pass for a digit here.
    // Each masked digit grows from one byte to three, past what was reserved.
    if (c >= '0' && c <= '9')
      base::append_utf8(out, kFirstMark + static_cast<char32_t>(c - '0'));
    else
      out.push_back(c);
  }
}

void text_unmask_digits(std::string_view text, std::string& out) {
  out.reserve(out.size() + text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const base::Utf8Char c = base::utf8_char_at(text, pos);
    // Only the ten digit marks turn back: U+E003 gives '3', while U+E00A and U+E00B are copied as
    // they stand.
    if (c.ok && c.code_point >= kFirstMark && c.code_point <= kFirstMark + 9)
      out.push_back(static_cast<char>('0' + (c.code_point - kFirstMark)));
    else
      out.append(text.substr(pos, c.length));
    pos += c.length;
  }
}

std::string text_unmasked(std::string_view text) {
  std::string out;
  text_unmask_digits(text, out);
  return out;
}

std::string text_without_guard_marks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const base::Utf8Char c = base::utf8_char_at(text, pos);
    if (!(c.ok && c.code_point >= kFirstMark && c.code_point <= kLastGuardMark))
      out.append(text.substr(pos, c.length));
    pos += c.length;
  }
  return out;
}

std::string text_without_private_use(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const base::Utf8Char c = base::utf8_char_at(text, pos);
    const char32_t cp = c.code_point;
    // The last test needs no upper bound, since Unicode ends with plane 16.
    const bool private_use = c.ok && ((cp >= 0xE000 && cp <= 0xF8FF) || cp >= 0xF0000);
    if (!private_use) out.append(text.substr(pos, c.length));
    pos += c.length;
  }
  return out;
}

}  // namespace wendivalo::engine

#include "engine/guard/text/text_trims.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/unicode.h"
#include "base/utf.h"

namespace wendivalo::engine {
namespace {

// The names and words these walk are nearly always ASCII: a byte below 0x80
// is its own character, with no decoding.
base::Utf8Char char_at(std::string_view text, std::size_t pos) {
  const auto byte = static_cast<unsigned char>(text[pos]);
  if (byte < 0x80) return {byte, 1, true};
  return base::utf8_char_at(text, pos);
}

base::Utf8Char char_before(std::string_view text, std::size_t pos) {
  const auto byte = static_cast<unsigned char>(text[pos - 1]);
  if (byte < 0x80) return {byte, 1, true};
  return base::utf8_char_before(text, pos);
}

// Ill-formed bytes stand for U+FFFD: neither a letter, a digit nor punctuation.
template <class Keep>
std::string_view trim_both(std::string_view text, Keep keep) {
  std::size_t begin = text.size();
  std::size_t end = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const base::Utf8Char c = base::utf8_char_at(text, pos);
    if (keep(c.code_point)) {
      if (begin == text.size()) begin = pos;
      end = pos + c.length;
    }
    pos += c.length;
  }
  if (begin == text.size()) return text.substr(text.size());
  return text.substr(begin, end - begin);
}

bool is_punctuation_or_blank(char32_t c) {
  return c == ',' || c == '.' || c == '!' || c == '?' || base::is_white_space(c);
}

bool is_apostrophe(char32_t c) { return c == '\'' || c == U'\u2019'; }

bool is_text_word_char(char32_t c) { return c == '-' || c == '\'' || base::is_alphanumeric(c); }

// The runs for which `inside` holds; `ascii_inside` answers for a byte below
// 0x80 without decoding it or calling through a pointer, as most words are
// ASCII.
template <class AsciiInside, class Inside>
std::vector<std::string_view> runs_of(std::string_view text, AsciiInside ascii_inside,
                                      Inside inside) {
  std::vector<std::string_view> words;
  // Runs are at least a byte apart: one allocation instead of one per doubling.
  words.reserve((text.size() + 1) / 2);
  std::size_t start = text.size();  // no word open
  for (std::size_t pos = 0; pos < text.size();) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    bool in = false;
    std::size_t length = 1;
    if (byte < 0x80) {
      in = ascii_inside(byte);
    } else {
      const base::Utf8Char c = base::utf8_char_at_above_ascii(text, pos);
      in = inside(c.code_point);
      length = c.length;
    }
    if (in && start == text.size()) start = pos;
    if (!in && start != text.size()) {
      words.push_back(text.substr(start, pos - start));
      start = text.size();
    }
    pos += length;
  }
  if (start != text.size()) words.push_back(text.substr(start));
  return words;
}

constexpr bool is_ascii_alnum(unsigned char c) {
  return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

// The answers of one test for the 128 ASCII characters, a bit each.
struct AsciiAnswers {
  bool (*inside)(char32_t) = nullptr;
  std::array<std::uint64_t, 2> bits{};
};

// The ASCII answers of `inside`, taken once per test on this thread: the
// tests are plain character classes and few, and asking them through a
// pointer for every character of every line cost more than the split.
const std::array<std::uint64_t, 2>& ascii_answers(bool (*inside)(char32_t)) {
  thread_local std::array<AsciiAnswers, 16> kept{};
  thread_local std::size_t next = 0;
  for (const AsciiAnswers& one : kept) {
    if (one.inside == inside) return one.bits;
    if (one.inside == nullptr) break;  // slots are taken in order
  }
  AsciiAnswers& slot = kept[next];
  next = (next + 1) % kept.size();
  slot.inside = inside;
  slot.bits = {};
  for (char32_t c = 0; c < 0x80; ++c)
    if (inside(c)) slot.bits[c >> 6] |= std::uint64_t{1} << (c & 63);
  return slot.bits;
}

}  // namespace

std::vector<std::string_view> split_runs(std::string_view text, bool (*inside)(char32_t)) {
  const std::array<std::uint64_t, 2> bits = ascii_answers(inside);
  return runs_of(
      text, [&](unsigned char c) { return (bits[c >> 6] >> (c & 63) & 1) != 0; }, inside);
}

std::vector<std::string_view> text_words(std::string_view text) {
  return runs_of(
      text, [](unsigned char c) { return c == '-' || c == '\'' || is_ascii_alnum(c); },
      is_text_word_char);
}

std::vector<std::string_view> split_alnum_words(std::string_view text) {
  return runs_of(text, is_ascii_alnum, base::is_alphanumeric);
}

void string_push_char(std::string& text, char32_t c) { base::append_utf8(text, c); }

namespace {

constexpr bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The character at `pos`; ASCII takes no decoding, as most lines are ASCII.
base::Utf8Char char_at_fast(std::string_view text, std::size_t pos) {
  const auto byte = static_cast<unsigned char>(text[pos]);
  if (byte < 0x80) return {byte, 1, true};
  return base::utf8_char_at(text, pos);
}

}  // namespace

std::optional<std::string_view> alpha_word_next(AlphaWordReader& reader) {
  const std::string_view text = reader.text;
  std::size_t start = text.size();  // no word open
  while (reader.pos < text.size()) {
    const std::size_t pos = reader.pos;
    const base::Utf8Char c = char_at_fast(text, pos);
    bool inside = c.code_point < 0x80 ? is_ascii_letter(static_cast<char>(c.code_point))
                                      : base::is_alphabetic(c.code_point);
    if (!inside && start != text.size() && is_apostrophe(c.code_point)) {
      // Only a letter after the apostrophe keeps it; a word opened before it
      // ends in a letter, since an apostrophe is never kept at a word's end.
      const std::size_t next = pos + c.length;
      inside = next < text.size() && base::is_alphabetic(char_at_fast(text, next).code_point);
    }
    reader.pos += c.length;
    if (inside && start == text.size()) start = pos;
    if (!inside && start != text.size()) return text.substr(start, pos - start);
  }
  if (start != text.size()) return text.substr(start);
  return std::nullopt;
}

std::vector<std::string_view> split_alpha_words(std::string_view text) {
  std::vector<std::string_view> words;
  AlphaWordReader reader{text};
  while (const std::optional<std::string_view> word = alpha_word_next(reader))
    words.push_back(*word);
  return words;
}

std::string_view first_white_space_word(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const base::Utf8Char c = char_at(text, begin);
    if (!base::is_white_space(c.code_point)) break;
    begin += c.length;
  }
  std::size_t end = begin;
  while (end < text.size()) {
    const base::Utf8Char c = char_at(text, end);
    if (base::is_white_space(c.code_point)) break;
    end += c.length;
  }
  return text.substr(begin, end - begin);
}

bool has_ascii_digit(std::string_view text) {
  for (const char c : text)
    if (is_ascii_digit(c)) return true;
  return false;
}

bool alphanumeric_before(std::string_view text, std::size_t pos) {
  if (pos == 0 || pos > text.size()) return false;
  const base::Utf8Char c = base::utf8_char_before(text, pos);
  return c.ok && base::is_alphanumeric(c.code_point);
}

bool alphanumeric_at(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return false;
  const base::Utf8Char c = char_at(text, pos);
  return c.ok && base::is_alphanumeric(c.code_point);
}

std::string_view last_white_space_word(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0) {
    const base::Utf8Char c = char_before(text, end);
    if (!base::is_white_space(c.code_point)) break;
    end -= c.length;
  }
  std::size_t begin = end;
  while (begin > 0) {
    const base::Utf8Char c = char_before(text, begin);
    if (base::is_white_space(c.code_point)) break;
    begin -= c.length;
  }
  return text.substr(begin, end - begin);
}

std::size_t white_space_word_count(std::string_view text) {
  std::size_t count = 0;
  bool inside = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const base::Utf8Char c = char_at(text, pos);
    const bool white = base::is_white_space(c.code_point);
    if (!white && !inside) ++count;
    inside = !white;
    pos += c.length;
  }
  return count;
}

bool guard_text_has_alnum(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const base::Utf8Char c = base::utf8_char_at(text, pos);
    if (c.ok && base::is_alphanumeric(c.code_point)) return true;
    pos += c.length;
  }
  return false;
}

std::size_t text_char_count(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); pos += char_at(text, pos).length) ++count;
  return count;
}

std::string_view trim_to_alphanumeric(std::string_view text) {
  return trim_both(text, [](char32_t c) { return base::is_alphanumeric(c); });
}

std::string_view trim_to_digits(std::string_view text) {
  return trim_both(text, [](char32_t c) { return c >= '0' && c <= '9'; });
}

std::string_view trim_punctuation(std::string_view text) {
  return trim_both(text, [](char32_t c) { return !is_punctuation_or_blank(c); });
}

std::string_view trim_start_punctuation(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const base::Utf8Char c = base::utf8_char_at(text, pos);
    if (!is_punctuation_or_blank(c.code_point)) return text.substr(pos);
    pos += c.length;
  }
  return text.substr(text.size());
}

}  // namespace wendivalo::engine

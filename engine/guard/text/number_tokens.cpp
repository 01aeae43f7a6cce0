#include "engine/guard/text/number_tokens.h"

namespace wendivalo::engine {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_number_char(char c) { return is_digit(c) || c == '.' || c == ':'; }

}  // namespace

std::optional<std::string_view> text_words_next(NumberTokenReader& reader) {
  const std::string_view text = reader.text;
  while (reader.pos < text.size()) {
    std::size_t start = reader.pos;
    while (start < text.size() && !is_number_char(text[start])) ++start;
    std::size_t end = start;
    while (end < text.size() && is_number_char(text[end])) ++end;
    reader.pos = end;
    // Only "." and ":" can stand before the first digit and after the last.
    while (start < end && !is_digit(text[start])) ++start;
    while (end > start && !is_digit(text[end - 1])) --end;
    if (start < end) return text.substr(start, end - start);
  }
  return std::nullopt;
}

std::optional<std::uint32_t> leading_number(std::string_view text) {
  std::size_t digits = 0;
  while (digits < text.size() && is_digit(text[digits])) ++digits;
  if (digits == 0) return std::nullopt;
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    if (value > UINT32_MAX) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace wendivalo::engine

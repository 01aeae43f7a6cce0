#include "engine/guard/text/number_tokens.h"

#include "base/numbers.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

bool is_number_char(char c) { return is_ascii_digit(c) || c == '.' || c == ':'; }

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
    while (start < end && !is_ascii_digit(text[start])) ++start;
    while (end > start && !is_ascii_digit(text[end - 1])) --end;
    if (start < end) return text.substr(start, end - start);
  }
  return std::nullopt;
}

std::optional<std::uint32_t> leading_number(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && is_ascii_digit(text[end])) ++end;
  if (end == 0) return std::nullopt;
  return base::parse_integer<std::uint32_t>(text.substr(0, end));
}

}  // namespace wendivalo::engine

/*
 * Cuts number tokens, leading numbers and minute counts out of text; the tokens and counts are
 * views into the caller's text. text_words_next and minute_count_next keep their place in the
 * reader passed in, so calling one until it returns nothing walks the whole input.
 */
#include "engine/guard/text/number_tokens.h"

#include "base/numbers.h"
#include "base/words.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

bool is_number_char(char c) { return is_ascii_digit(c) || c == '.' || c == ':'; }

// Lower-casing can make "min" only of ASCII letters, so the ASCII test is exact.
bool starts_with_min(std::string_view word) {
  return word.size() >= 3 && base::ascii_lower(word[0]) == 'm' &&
         base::ascii_lower(word[1]) == 'i' && base::ascii_lower(word[2]) == 'n';
}

}  // namespace

std::optional<std::string_view> text_words_next(NumberTokenReader& reader) {
  const std::string_view text = reader.text;
  while (reader.pos < text.size()) {
    std::size_t start = reader.pos;
    while (start < text.size() && !is_number_char(text[start])) ++start;
    std::size_t end = start;
    while (end < text.size() && is_number_char(text[end])) ++end;
    // Moved past the whole run before trimming, so a run without a digit, such as "...", is
    // skipped and the loop still advances.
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

MinuteCounts guard_numbers_before_minutes(std::span<const std::string_view> words) {
  return MinuteCounts{.words = words};
}

std::optional<std::string_view> minute_count_next(MinuteCounts& counts) {
  while (counts.next < counts.words.size()) {
    // The count starts at 1, which keeps `later - 1` inside the list. It moves on before the
    // tests, so each pair is looked at once.
    const std::size_t later = counts.next++;
    if (!starts_with_min(counts.words[later])) continue;
    const std::string_view count = trim_to_digits(counts.words[later - 1]);
    if (!count.empty()) return count;
  }
  return std::nullopt;
}

}  // namespace wendivalo::engine

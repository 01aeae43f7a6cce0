// Reading the numbers a text says, as written: runs of ASCII digits, "." and
// ":" with "." and ":" trimmed from both ends, kept when a digit is left.
//
//   NumberTokenReader reader{"P3, 1:23.4 and 0.5."};
//   text_words_next(reader) -> "3", then "1:23.4", then "0.5", then nothing
//   leading_number("12-15") -> 12; leading_number("T12"), leading_number("+5") -> none
//   MinuteCounts counts = guard_numbers_before_minutes(words);  // "about ~10, min"
//   minute_count_next(counts) -> "10", then nothing
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace wendivalo::engine {

struct NumberTokenReader {
  std::string_view text;
  std::size_t pos = 0;  // where the next run is looked for
};

// The next number token, a view into the reader's text.
std::optional<std::string_view> text_words_next(NumberTokenReader& reader);

// The ASCII digits the text begins with, read as a number; none without a
// leading digit or beyond 4294967295. No sign is read.
std::optional<std::uint32_t> leading_number(std::string_view text);

// The counts of minutes a line gives, one at a time: for each word followed by
// a word that begins with "min" in any letter case ("min", "Minutes",
// "minutos"), that word trimmed to its first and last ASCII digit, when a
// digit is left. The words must outlive the reader.
struct MinuteCounts {
  std::span<const std::string_view> words;
  std::size_t next = 1;  // the later word of the next pair
};
MinuteCounts guard_numbers_before_minutes(std::span<const std::string_view> words);
std::optional<std::string_view> minute_count_next(MinuteCounts& counts);

}  // namespace wendivalo::engine

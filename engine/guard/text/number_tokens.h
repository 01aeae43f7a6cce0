// Reading the numbers a text says, as written: runs of ASCII digits, "." and
// ":" with "." and ":" trimmed from both ends, kept when a digit is left.
//
//   NumberTokenReader reader{"P3, 1:23.4 and 0.5."};
//   text_words_next(reader) -> "3", then "1:23.4", then "0.5", then nothing
//   leading_number("12-15") -> 12; leading_number("T12"), leading_number("+5") -> none
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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

}  // namespace wendivalo::engine

// Reading the numbers a text says, as written: runs of ASCII digits, "." and
// ":" with "." and ":" trimmed from both ends, kept when a digit is left.
//
//   NumberTokenReader reader{"P3, 1:23.4 and 0.5."};
//   text_words_next(reader) -> "3", then "1:23.4", then "0.5", then nothing
//   leading_number("12-15") -> 12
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

// The ASCII digits the text begins with, read as an unsigned 32-bit number;
// nothing when it does not begin with a digit ("+5", "T12") or the number is
// too large.
std::optional<std::uint32_t> leading_number(std::string_view text);

}  // namespace wendivalo::engine

// Reading the numbers a text says, as written: runs of ASCII digits, "." and
// ":" with "." and ":" trimmed from both ends, kept when a digit is left.
//
//   NumberTokenReader reader{"P3, 1:23.4 and 0.5."};
//   text_words_next(reader) -> "3", then "1:23.4", then "0.5", then nothing
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace wendivalo::engine {

struct NumberTokenReader {
  std::string_view text;
  std::size_t pos = 0;  // where the next run is looked for
};

// The next number token, a view into the reader's text.
std::optional<std::string_view> text_words_next(NumberTokenReader& reader);

}  // namespace wendivalo::engine

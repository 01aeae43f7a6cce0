/*
 * Walks a separated line piece by piece and collects those that parse as numbers, so a result's
 * index need not match its column.
 */
#include "engine/guard/grounding/number_pieces.h"

#include <optional>

#include "base/numbers.h"

namespace wendivalo::engine {

std::vector<double> split_numbers_next(std::string_view text, char separator, std::size_t skip) {
  std::vector<double> numbers;
  std::size_t piece = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    // Counts skipped pieces too, so `skip` refers to columns, not to numbers found.
    if (piece++ >= skip) {
      const std::optional<double> value =
          base::parse_double(text.substr(start, end == std::string_view::npos ? end : end - start));
      if (value) numbers.push_back(*value);
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return numbers;
}

}  // namespace wendivalo::engine

/*
 * Splits the corner_fixes fact into lines, parses each with its place number and returns the
 * readable ones, most urgent first. Without the fact the list is empty.
 */
#include "engine/digest/car_note.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

#include "base/numbers.h"

namespace wendivalo::engine {

std::vector<CornerFixLine> digest_car_note(const Facts& facts) {
  std::vector<CornerFixLine> lines;
  const std::optional<std::string_view> text = fact_text(facts, "corner_fixes");
  if (!text) return lines;

  // Every line keeps its place number, a dropped one too: the place picks
  // the line's loss fact.
  std::string_view rest = *text;
  // A blank line in the middle still uses up a number; a newline at the very end adds no line.
  for (std::size_t n = 0; !rest.empty(); ++n) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    if (std::optional<CornerFixLine> parsed = corner_fix_line_parse(n, line, facts))
      lines.push_back(std::move(*parsed));
  }

  std::stable_sort(lines.begin(), lines.end(), [](const CornerFixLine& a, const CornerFixLine& b) {
    // Spins lead, then the larger loss. A missing loss counts as 0, so 0.2, none, 0.5 becomes 0.5,
    // 0.2, none; ties keep their text order.
    if (a.spin != b.spin) return a.spin;
    return base::total_order_less(b.loss_s.value_or(0.0), a.loss_s.value_or(0.0));
  });
  return lines;
}

}  // namespace wendivalo::engine

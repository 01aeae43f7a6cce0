/*
 * Turns a time into seconds by splitting at the first colon; a second colon falls into the seconds
 * part and fails the parse there.
 */
#include "engine/guard/text/minutes_seconds.h"

#include "base/numbers.h"

namespace wendivalo::engine {

std::optional<double> parse_minutes_seconds(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::optional<double> minutes = base::parse_double(text.substr(0, colon));
  const std::optional<double> seconds = base::parse_double(text.substr(colon + 1));
  if (!minutes || !seconds) return std::nullopt;
  // No range is checked: "1:75" gives 135.
  return *minutes * 60 + *seconds;
}

}  // namespace wendivalo::engine

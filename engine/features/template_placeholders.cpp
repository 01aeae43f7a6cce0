/*
 * Writes a metre count as text, with a comma before the last three digits from 1000 up.
 */
#include "engine/features/template_placeholders.h"

#include <fmt/format.h>

namespace wendivalo::engine {

std::string format_meters_text(std::uint32_t metres) {
  if (metres < 1000) return fmt::format("{} meters", metres);
  // Zero padding keeps 12005 as "12,005"; unpadded, the remainder 5 would give "12,5".
  return fmt::format("{},{:03} meters", metres / 1000, metres % 1000);
}

}  // namespace wendivalo::engine

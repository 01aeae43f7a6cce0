#include "engine/verdicts/format_min_sec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "base/numbers.h"

namespace wendivalo::engine {

std::string format_min_sec(double seconds) {
  const double tenths = base::round_half_away(seconds, 1);
  const double minutes = std::max(std::floor(tenths / 60), 0.0);
  const double rest = tenths - minutes * 60;
  // Put together piece by piece: a format call cost more than the figures.
  std::string text;
  base::append_integer(text, base::saturating_cast<std::int64_t>(minutes));
  text += ':';
  text += base::format_fixed_width(rest, 4, 1, true);
  return text;
}

}  // namespace wendivalo::engine

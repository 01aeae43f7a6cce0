#include "engine/verdicts/stats.h"

#include <algorithm>
#include <vector>

#include "base/numbers.h"

namespace wendivalo::engine {

std::optional<double> digest_median(std::span<const double> values) {
  if (values.empty()) return std::nullopt;
  std::vector<double> sorted(values.begin(), values.end());
  std::sort(sorted.begin(), sorted.end(), base::total_order_less);
  const std::size_t n = sorted.size();
  if (n % 2 == 1) return sorted[n / 2];
  return (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
}

std::optional<double> median_value(std::span<const double> values) {
  if (values.empty()) return std::nullopt;
  std::vector<double> sorted(values.begin(), values.end());
  const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
  // The total order keeps a stray NaN from breaking the selection.
  std::nth_element(sorted.begin(), middle, sorted.end(), base::total_order_less);
  return *middle;
}

}  // namespace wendivalo::engine

#include "engine/verdicts/verdict_median.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace wendivalo::engine {

std::optional<double> verdict_median(std::vector<double> values) {
  return verdict_median_in_place(values);
}

std::optional<double> verdict_median_in_place(std::vector<double>& values) {
  std::erase_if(values, [](double v) { return !std::isfinite(v); });
  const std::size_t n = values.size();
  if (n == 0) return std::nullopt;
  // Selecting the middle is enough: the sort order around it does not matter.
  const auto upper = values.begin() + static_cast<std::ptrdiff_t>(n / 2);
  std::nth_element(values.begin(), upper, values.end());
  if (n % 2 == 1) return *upper;
  const double lower = *std::max_element(values.begin(), upper);
  return (lower + *upper) / 2;
}

}  // namespace wendivalo::engine

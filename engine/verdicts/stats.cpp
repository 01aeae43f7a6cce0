#include "engine/verdicts/stats.h"

#include <algorithm>
#include <array>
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

namespace {

// The value at index n / 2 once [first, last) is in order; the range is reordered.
double upper_middle(double* first, double* last) {
  double* middle = first + (last - first) / 2;
  // The total order keeps a stray NaN from breaking the selection.
  std::nth_element(first, middle, last, base::total_order_less);
  return *middle;
}

// Samples up to this size are worked on a copy on the stack.
constexpr std::size_t kOnStack = 32;

}  // namespace

std::optional<double> median_value(std::span<const double> values) {
  if (values.empty()) return std::nullopt;
  if (values.size() <= kOnStack) {
    std::array<double, kOnStack> copy;
    std::copy(values.begin(), values.end(), copy.begin());
    return upper_middle(copy.data(), copy.data() + values.size());
  }
  std::vector<double> sorted(values.begin(), values.end());
  return upper_middle(sorted.data(), sorted.data() + sorted.size());
}

std::optional<double> median_value(std::span<const double> values, std::vector<double>& scratch) {
  if (values.size() <= kOnStack) return median_value(values);
  scratch.assign(values.begin(), values.end());
  return median_value_in_place(scratch);
}

std::optional<double> median_value_in_place(std::span<double> values) {
  if (values.empty()) return std::nullopt;
  return upper_middle(values.data(), values.data() + values.size());
}

}  // namespace wendivalo::engine

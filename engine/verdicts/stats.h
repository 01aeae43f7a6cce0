// Medians of small samples. The digest uses more than one kind on purpose,
// and each caller keeps the one its figures were tuned with:
//
//   digest_median({3, 1, 2, 4})  -> 2.5   (mean of the two middles, total order)
//   median_value({3, 1, 2, 4})   -> 3     (upper middle, index n / 2)
//
// The verdicts' median (mean of the two middles after dropping non-finite
// values) is `verdict_median` (engine/verdicts/verdict_median.h).
#pragma once

#include <optional>
#include <span>
#include <vector>

namespace wendivalo::engine {

// The median after sorting in the total order of doubles (-NaN first, +NaN
// last); an even count gives the mean of the two middle values. Nothing for
// an empty list.
std::optional<double> digest_median(std::span<const double> values);

// The value at index n / 2 of a sorted copy, so the upper middle for an even
// count. Nothing for an empty list.
std::optional<double> median_value(std::span<const double> values);
// The same, a long list's copy made in `scratch` (its storage kept).
std::optional<double> median_value(std::span<const double> values, std::vector<double>& scratch);
// The same on the values themselves, which it reorders.
std::optional<double> median_value_in_place(std::span<double> values);

}  // namespace wendivalo::engine

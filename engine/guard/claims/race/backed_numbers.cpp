/*
 * Keeps the texts that are allowed word for word or whose number lies close to an allowed number,
 * in their order and with duplicates kept.
 */
#include "engine/guard/claims/race/backed_numbers.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/numbers.h"
#include "engine/guard/text/minutes_seconds.h"

namespace wendivalo::engine {
namespace {

// Closer than this, a said number is the fact's number rounded.
constexpr double kBackedWithin = 0.05;

bool text_backed(std::string_view text, std::span<const std::string_view> allowed_texts,
                 std::span<const double> allowed_numbers) {
  // The exact match comes first, so a text that is no number can still be backed; any other text
  // that does not parse is not.
  if (std::find(allowed_texts.begin(), allowed_texts.end(), text) != allowed_texts.end())
    return true;
  std::optional<double> value = base::parse_double(text);
  if (!value) value = parse_minutes_seconds(text);
  if (!value) return false;
  // With 1.42 allowed, "1.4" is 0.02 off and backed, while "1.5" is 0.08 off and not.
  return std::any_of(allowed_numbers.begin(), allowed_numbers.end(),
                     [&](double allowed) { return std::fabs(*value - allowed) < kBackedWithin; });
}

}  // namespace

std::vector<std::string> grounding_lap_labels_collect(
    std::span<const std::string_view> texts, std::span<const std::string_view> allowed_texts,
    std::span<const double> allowed_numbers) {
  std::vector<std::string> backed;
  for (std::string_view text : texts)
    if (text_backed(text, allowed_texts, allowed_numbers)) backed.emplace_back(text);
  return backed;
}

}  // namespace wendivalo::engine

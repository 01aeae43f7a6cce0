/*
 * Two pure tests on a switch's value: one holds it against the row's kind and option list, the
 * other reads it as on or off from the value's own type and does not check the fit.
 */
#include "engine/features/feature.h"

#include <algorithm>

namespace wendivalo::engine {
namespace {

bool is_option(const Feature& row, const std::string& word) {
  return std::find(row.options.begin(), row.options.end(), word) != row.options.end();
}

}  // namespace

bool feature_value_fits(const Feature& row, const Value& value) {
  switch (row.kind) {
    case FeatureKind::boolean:
      return std::holds_alternative<bool>(value);
    case FeatureKind::single: {
      const auto* word = std::get_if<std::string>(&value);
      return word != nullptr && is_option(row, *word);
    }
    case FeatureKind::multi: {
      const auto* words = std::get_if<std::vector<std::string>>(&value);
      // An empty list passes, since all_of is true when there is nothing to test.
      return words != nullptr &&
             std::all_of(words->begin(), words->end(),
                         [&](const std::string& w) { return is_option(row, w); });
    }
  }
  return false;
}

bool feature_value_on(const Feature& row, const Value& value) {
  if (const auto* b = std::get_if<bool>(&value)) return *b;
  if (const auto* words = std::get_if<std::vector<std::string>>(&value)) return !words->empty();
  const auto& word = std::get<std::string>(value);
  // A word missing from the options also reads as on here.
  return row.options.empty() || word != row.options.front();
}

}  // namespace wendivalo::engine

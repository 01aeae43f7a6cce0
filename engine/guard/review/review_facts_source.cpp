#include "engine/guard/review/review_facts_source.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/guard/grounding/placeholders.h"

namespace wendivalo::engine {

namespace {

constexpr std::string_view kNamesInViewKeys[] = {"rivals", "class_ahead", "driver_ahead",
                                                 "driver_behind"};

bool among_few(const ReviewFactsSource& source, std::string_view key) {
  return std::find(source.few_keys.begin(), source.few_keys.end(), key) != source.few_keys.end();
}

}  // namespace

ReviewFactsSource review_facts_whole(const Facts& facts) {
  return ReviewFactsSource{facts, {}, nullptr, nullptr};
}

const Facts& review_facts_all(const ReviewFactsSource& source) {
  return source.whole ? source.whole(source.context) : source.few;
}

bool review_few_fill(const ReviewFactsSource& source, std::string_view templ) {
  if (!source.whole) return true;
  // The keys as fill_placeholders_from_facts walks them: each "{" to the
  // next "}", none once a "{" is left open.
  std::size_t pos = 0;
  while (true) {
    const std::size_t open = templ.find('{', pos);
    if (open == std::string_view::npos) return true;
    const std::size_t close = templ.find('}', open + 1);
    if (close == std::string_view::npos) return true;
    const std::string_view key = templ.substr(open + 1, close - open - 1);
    if (!among_few(source, key)) return false;
    // A radio name is told apart from the names in view (names_in_view).
    if ((key == "driver_ahead" || key == "driver_behind") &&
        !std::all_of(std::begin(kNamesInViewKeys), std::end(kNamesInViewKeys),
                     [&](std::string_view name_key) { return among_few(source, name_key); })) {
      return false;
    }
    pos = close + 1;
  }
}

const Facts& review_facts_to_fill(const ReviewFactsSource& source, std::string_view templ) {
  return review_few_fill(source, templ) ? source.few : review_facts_all(source);
}

bool review_few_name(const ReviewFactsSource& source, std::string_view templ) {
  if (!source.whole) return true;
  const std::vector<std::string_view> keys = template_placeholder_keys(templ);
  return std::all_of(keys.begin(), keys.end(),
                     [&](std::string_view key) { return among_few(source, key); });
}

}  // namespace wendivalo::engine

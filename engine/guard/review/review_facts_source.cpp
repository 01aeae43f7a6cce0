/*
 * Lets a reader use the small set of facts when it is enough and pay for the whole set only when a
 * template needs more. The checks walk a template's placeholder keys and compare them with the
 * keys the source declares. Filling then picks one of three ways: the few as they are, the few
 * after their name lists are written, or the whole facts. A source without a `whole` builder
 * already holds everything, so its checks answer true at once.
 */
#include "engine/guard/review/review_facts_source.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/guard/grounding/placeholders.h"

namespace wendivalo::engine {

namespace {

constexpr std::string_view kNamesInViewKeys[] = {"rivals", "class_ahead", "driver_ahead",
                                                 "driver_behind"};

bool among(std::span<const std::string_view> keys, std::string_view key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool among_few(const ReviewFactsSource& source, std::string_view key) {
  return among(source.few_keys, key);
}

// Among the few, or among the name lists they are given when asked.
bool within_reach(const ReviewFactsSource& source, std::string_view key) {
  // Name keys count only with a `names` callback, since without it nothing here would write them
  // into the few.
  return among_few(source, key) || (source.names && among(source.name_keys, key));
}

bool radio_name_key(std::string_view key) {
  return key == "driver_ahead" || key == "driver_behind";
}

// Whether `read` holds for every key fill_placeholders_from_facts may read
// for `templ`: each "{" to the next "}", none once a "{" is left open.
template <class Read>
bool every_fill_key(std::string_view templ, Read read) {
  // For "P{class_place} {gap" this reads class_place and stops at the open brace with true. A key
  // runs to the first "}", so "{a{b}" gives the key "a{b".
  std::size_t pos = 0;
  while (true) {
    const std::size_t open = templ.find('{', pos);
    if (open == std::string_view::npos) return true;
    const std::size_t close = templ.find('}', open + 1);
    if (close == std::string_view::npos) return true;
    if (!read(templ.substr(open + 1, close - open - 1))) return false;
    pos = close + 1;
  }
}

}  // namespace

ReviewFactsSource review_facts_whole(const Facts& facts) {
  return ReviewFactsSource{facts, {}, nullptr, nullptr, {}, nullptr};
}

const Facts& review_facts_all(const ReviewFactsSource& source) {
  return source.whole ? source.whole(source.context) : source.few;
}

bool review_few_fill(const ReviewFactsSource& source, std::string_view templ) {
  if (!source.whole) return true;
  return every_fill_key(templ, [&](std::string_view key) {
    if (!within_reach(source, key)) return false;
    // A radio name is told apart from the names in view (names_in_view).
    return !radio_name_key(key) ||
           std::all_of(std::begin(kNamesInViewKeys), std::end(kNamesInViewKeys),
                       [&](std::string_view name_key) { return within_reach(source, name_key); });
  });
}

const Facts& review_facts_to_fill(const ReviewFactsSource& source, std::string_view templ) {
  if (!review_few_fill(source, templ)) return review_facts_all(source);
  // The predicate is inverted: the walk stops with false at the first key that needs the name
  // lists, and a template without such a key skips that work.
  const bool reads_names = !every_fill_key(templ, [&](std::string_view key) {
    return !radio_name_key(key) && !among(source.name_keys, key);
  });
  // Must run before the return, because `names` writes into the same facts that the returned
  // reference points to.
  if (reads_names && source.names) source.names(source.context);
  return source.few;
}

bool review_few_name(const ReviewFactsSource& source, std::string_view templ) {
  if (!source.whole) return true;
  const std::vector<std::string_view> keys = template_placeholder_keys(templ);
  // Name keys are left out on purpose: nothing on this path calls `names`, so their values may not
  // be there yet.
  return std::all_of(keys.begin(), keys.end(),
                     [&](std::string_view key) { return among_few(source, key); });
}

}  // namespace wendivalo::engine

// The facts the queue review reads: the few built on every step, and the
// whole facts, built only at the first read that needs a key outside the
// few. Every key the few hold has the whole facts' very text, so a reader of
// those keys alone sees the same either way.
//
//   ReviewFactsSource facts{few, kFewKeys, &build_whole, &context};
//   fact_text(facts.few, "class_place");             // never builds
//   fact_text(review_facts_all(facts), "last_lap");   // builds once
//   fill_placeholders_from_facts(text, review_facts_to_fill(facts, text));
#pragma once

#include <span>
#include <string_view>

#include "engine/records/facts.h"

namespace wendivalo::engine {

// The few are a reference: a source is never made without them, and a
// reader's `{}` means empty facts, not an empty source.
struct ReviewFactsSource {
  const Facts& few;
  // Every key `few` are built with; the whole facts hold these with the same
  // texts.
  std::span<const std::string_view> few_keys;
  // Builds the whole facts (or gives those already built); none when `few`
  // are the whole facts.
  const Facts& (*whole)(void* context) = nullptr;
  void* context = nullptr;
  // Keys `names` writes into `few` when asked (the lists a radio name is
  // told apart from), as the whole facts hold them.
  std::span<const std::string_view> name_keys{};
  void (*names)(void* context) = nullptr;
};

// A source whose few are the whole facts: nothing is built.
ReviewFactsSource review_facts_whole(const Facts& facts);

// The whole facts, built at the first call.
const Facts& review_facts_all(const ReviewFactsSource& source);

// Whether every key fill_placeholders_from_facts may read for `templ` is
// among the few or their name lists: for `driver_ahead` and `driver_behind`
// also the lists their radio names are told apart from.
bool review_few_fill(const ReviewFactsSource& source, std::string_view templ);

// The facts that fill `templ`'s placeholders as the whole facts would (the
// few, given their name lists for a radio name).
const Facts& review_facts_to_fill(const ReviewFactsSource& source, std::string_view templ);

// Whether every key template_split_at_brace reads for `templ` is among the
// few as built, the name lists not.
bool review_few_name(const ReviewFactsSource& source, std::string_view templ);

}  // namespace wendivalo::engine

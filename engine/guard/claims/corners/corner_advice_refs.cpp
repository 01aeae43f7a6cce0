/*
 * Ties the sentences of a text to corners and judges each sentence by that tie. Both public checks
 * split the text, ask which corners a sentence names and go on only when there is exactly one,
 * since with two it is open which of them the words belong to. The advice reader looks corners up
 * in the corner-fix list with extra `corners` lines appended, the worst-corner check in the
 * corner-fix list alone. A corner is handled as its position, so a position means something only
 * together with the list it was found in.
 */
#include "engine/guard/claims/corners/corner_advice_refs.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "base/unicode.h"
#include "engine/guard/claims/claim_words.h"
#include "engine/guard/text/derived_facts.h"
#include "engine/guard/text/fact_rows.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/sentences.h"
#include "engine/verdicts/fix_kinds.h"

namespace wendivalo::engine {

// guard_text_contains takes the text sought first and the sentence second, the other way round
// from text_contains_any.
bool claims_says_worst_corner_time(std::string_view sentence) {
  return guard_text_contains("{corner_loss}", sentence) ||
         guard_text_contains("{corner_delta}", sentence);
}

bool claims_sentence_talks_of_driver(std::string_view sentence, std::string_view lower,
                                     const PhraseBook& book,
                                     std::span<const std::string> surnames) {
  if (text_contains_any(lower, book.attack) || text_contains_any(lower, book.defend)) return true;
  if (guard_text_contains("{driver_", sentence)) return true;
  if (surnames.empty()) return false;
  for (const std::string_view word : claims_text_words(lower)) {
    // The words come from the lower-cased sentence and are compared whole, so a surname matches
    // only if the list holds it in lower case.
    if (std::find(surnames.begin(), surnames.end(), word) != surnames.end()) return true;
  }
  return false;
}

std::optional<std::size_t> claims_worst_corner_position(std::span<const CornerFix> list,
                                                        const Facts& facts) {
  const std::optional<std::string_view> worst = fact_text(facts, "worst_corner");
  // An empty name would be any corner.
  if (!worst || worst->empty()) return std::nullopt;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].name == *worst) return i;
  }
  return std::nullopt;
}

namespace {

// The corner-fix list and the `corners` lines that are none of its corners.
std::vector<CornerFix> corners_with_extras(const std::vector<CornerFix>& kept, const Facts& facts) {
  std::vector<CornerFix> extras;
  any_fact_line(facts, "corners", [&](std::string_view line) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) return false;
    const auto same = [&](const CornerFix& entry) { return entry.name == line; };
    if (std::any_of(kept.begin(), kept.end(), same) ||
        std::any_of(extras.begin(), extras.end(), same))
      return false;
    // "T1" and "Lesmo 1 e 2" are other names of corners the list has: as
    // corners of their own they would make every sentence using them name two.
    if (claims_corners_named(line, kept).empty())
      extras.push_back(CornerFix{std::string(line), claims_corner_match_names(line), {}});
    return false;
  });
  // Stays empty when there is nothing to add, which tells the caller to go on with the kept list
  // itself.
  std::vector<CornerFix> joined;
  if (extras.empty()) return joined;
  joined.reserve(kept.size() + extras.size());
  // The kept entries go first, so a corner-fix corner has the same position in both lists;
  // claims_corner_driver_refs relies on that.
  joined.assign(kept.begin(), kept.end());
  std::move(extras.begin(), extras.end(), std::back_inserter(joined));
  return joined;
}

// The same list, built again only when the kept corner-fix list or `corners`
// changed since the last call on this thread, as the kept list itself is.
std::shared_ptr<const std::vector<CornerFix>> corners_with_extras_kept(
    const std::shared_ptr<const std::vector<CornerFix>>& kept, const Facts& facts) {
  struct Kept {
    std::shared_ptr<const std::vector<CornerFix>> from;  // holds the address in use
    std::optional<std::string> corners;
    std::shared_ptr<const std::vector<CornerFix>> list;
  };
  // One remembered result per thread, so no lock is needed. `from` is compared by address, and
  // owning that list stops its address from being given to a newer list that would then pass for
  // the old one.
  thread_local Kept was;
  const std::optional<std::string_view> corners = fact_text(facts, "corners");
  // A missing `corners` and an empty one count as different. The text is compared with an owned
  // copy because fact_text hands out only a view.
  const bool same_corners =
      was.corners.has_value() == corners.has_value() && (!corners || *was.corners == *corners);
  if (was.list && was.from == kept && same_corners) return was.list;
  std::vector<CornerFix> joined = corners_with_extras(*kept, facts);
  was.from = kept;
  was.corners = corners ? std::optional<std::string>(*corners) : std::nullopt;
  // The kept list is copied only when the track adds corners to it.
  was.list =
      joined.empty() ? kept : std::make_shared<const std::vector<CornerFix>>(std::move(joined));
  return was.list;
}

}  // namespace

std::vector<CornerAdviceRef> claims_corner_driver_refs(std::string_view text, const Facts& facts,
                                                       const PhraseBook& book) {
  return claims_corner_driver_refs(text, DerivedFacts{facts}, book);
}

std::vector<CornerAdviceRef> claims_corner_driver_refs(std::string_view text,
                                                       const DerivedFacts& derived,
                                                       const PhraseBook& book) {
  const Facts& facts = derived.facts;
  const auto kept = claims_corner_fix_list_kept(facts);
  // Positions below this count are corner-fix corners, the rest come from `corners` only. With 3
  // kept entries and 2 extras, positions 0 to 2 have fixes to compare with and 3 and 4 have none.
  const std::size_t with_findings = kept->size();
  const auto all = corners_with_extras_kept(kept, facts);
  const std::vector<CornerFix>& list = *all;

  const std::span<const std::string> surnames = derived_named_surnames(derived);
  std::vector<CornerAdviceRef> refs;
  const std::vector<std::string_view> sentences = guard_split_sentences(text);
  for (std::size_t n = 0; n < sentences.size(); ++n) {
    const std::string_view sentence = sentences[n];
    const std::vector<std::size_t> named = claims_corners_named_kept(sentence, all);
    if (named.size() != 1) continue;
    std::vector<FixKind> advised = digest_read_the_data_kinds(sentence);
    if (advised.empty()) continue;
    // Lower-casing and the search for surnames come last, for sentences that already have one
    // corner and some advice.
    if (claims_sentence_talks_of_driver(sentence, base::to_lower(sentence), book, surnames))
      continue;
    const CornerFix& corner = list[named.front()];
    // No value means the corner is not in the corner-fix list at all; an empty vector means it is
    // there but without fixes.
    std::optional<std::vector<FixKind>> fixes;
    if (named.front() < with_findings) fixes = corner.fixes;
    // `n` counts the skipped sentences too: advice in the third sentence is stored with 2 even
    // when the first two gave no entry.
    refs.push_back(CornerAdviceRef{corner.name, std::move(fixes), n, std::move(advised)});
  }
  return refs;
}

std::vector<std::string> claims_worst_corner_check(std::string_view text, const Facts& facts,
                                                   bool portuguese) {
  const auto list = claims_corner_fix_list_kept(facts);
  const std::optional<std::size_t> worst = claims_worst_corner_position(*list, facts);
  if (!worst) return {};
  const PhraseBook& book = phrase_book_for(portuguese);
  std::vector<std::string> flagged;
  for (const std::string_view sentence : guard_split_sentences(text)) {
    const std::vector<std::size_t> named = claims_corners_named_kept(sentence, list);
    if (named.size() != 1) continue;
    bool wrong = false;
    // Both positions index the same list, so comparing them compares corners.
    if (named.front() != *worst) {
      wrong = claims_says_worst_corner_time(sentence);
    } else {
      std::array<char, 256> lower_buffer;
      std::string lower_spill;
      const std::string_view lower = lower_case_into(sentence, lower_buffer, lower_spill);
      // Both "melhor" and "best" are tried whatever the language, while the faster phrases come
      // from the chosen book. Either half alone does not flag the sentence.
      wrong = text_contains_any(lower, book.faster) &&
              (guard_text_contains("melhor", lower) || guard_text_contains("best", lower));
    }
    if (wrong) flagged.emplace_back(sentence);
  }
  return flagged;
}

}  // namespace wendivalo::engine

/*
 * Cuts fight calls and repeated advice out of a line and returns the new text. The fight rules
 * pass a keep test to the shared clause filter, and two of them first look for a sentence about an
 * opening gap and return the text as it was when none is there. The repeat rule walks sentences,
 * clauses and parts itself, after a dry run through the same helpers has found something to cut.
 * Nothing is kept from one call to the next.
 */
#include "engine/guard/advice/final_check_clauses.h"

#include <algorithm>
#include <vector>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/guard/claims/clause_cut_checks.h"
#include "engine/guard/text/clause_filter.h"
#include "engine/guard/text/clauses.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/sentences.h"

namespace wendivalo::engine {
namespace {

// The test sees one sentence at a time, so words it wants together must stand in the same
// sentence. A text with no sentences gives false.
bool some_sentence(std::string_view text, auto&& test) {
  const std::vector<std::string_view> sentences = guard_split_sentences(text);
  return std::any_of(sentences.begin(), sentences.end(), test);
}

// Two parts are compared by this key: outer white space off, then end marks, then lower case, so
// "Closing." and "closing" are equal. A part made of end marks alone gives an empty key.
std::string part_key(std::string_view part) {
  std::string_view key = base::trim_white_space(part);
  while (!key.empty() && (key.back() == '.' || key.back() == '!' || key.back() == '?'))
    key.remove_suffix(1);
  return base::to_lower(key);
}

// The whole key must equal a list entry. A longer part that merely contains a trend phrase is not
// one.
bool is_trend_phrase(const PhraseBook& book, std::string_view key) {
  for (const auto list : {book.closing, book.opening, book.steady})
    if (std::find(list.begin(), list.end(), key) != list.end()) return true;
  return false;
}

bool repeats_earlier(const PhraseBook& book, const std::vector<std::string>& seen,
                     const std::string& key) {
  if (key.empty()) return false;
  const bool several_words = key.find(' ') != key.npos;
  const bool trend = is_trend_phrase(book, key);
  return std::any_of(seen.begin(), seen.end(), [&](const std::string& earlier) {
    // After "gap closing", the key "closing" is a trend phrase found inside it, so it repeats. The
    // other way round, "gap closing" after "closing" stays, as the earlier part does not hold it.
    // A single word that is no trend phrase may be said twice.
    return (several_words && key == earlier) || (trend && earlier.find(key) != earlier.npos);
  });
}

// Whether advice_clause_once would cut anything: the same parts and keys,
// nothing rebuilt. Most lines say nothing twice.
bool some_part_repeats(std::string_view text, const PhraseBook& book) {
  std::vector<std::string> seen;
  for (const std::string_view sentence : guard_split_sentences(text)) {
    seen.clear();
    for (const std::string_view clause : clause_pieces(sentence_end_mark(sentence).body)) {
      const ClauseParts split = split_clause_parts(clause);
      for (const std::string_view part : split.parts) {
        std::string key = part_key(part);
        if (repeats_earlier(book, seen, key)) return true;
        // Up to the first repeat this list grows just as the one in advice_clause_once does, so a
        // change to the splitting or the keys must be made in both walks.
        seen.push_back(std::move(key));
      }
    }
  }
  return false;
}

}  // namespace

std::string advice_cut_fight_clauses(std::string_view text, const PhraseBook& book) {
  return advice_filter_clauses(
      text, book, [&](std::string_view clause) { return !advice_says_fight_call(book, clause); });
}

std::string advice_fight_timing(std::string_view text, const PhraseBook& book) {
  return advice_filter_clauses(
      text, book, [&](std::string_view clause) { return !advice_stale_fight_part(book, clause); });
}

std::string advice_cut_attack_when_ahead_opens(std::string_view text, const PhraseBook& book) {
  const bool ahead_opens = some_sentence(text, [&](std::string_view sentence) {
    // No word for the car ahead is needed: an opening phrase without a behind word is enough.
    return text_has_any_phrase(sentence, book.opening) &&
           !text_has_any_phrase(sentence, book.behind);
  });
  // The attack phrase may stand in another sentence than the opening gap, so the whole text is
  // searched.
  if (!ahead_opens || !text_has_any_phrase(text, book.attack)) return std::string(text);
  return advice_filter_clauses(text, book, [&](std::string_view clause) {
    return !advice_says_listed_phrase(book.attack, clause);
  });
}

std::string advice_cut_defend_when_behind_opens(std::string_view text, const PhraseBook& book) {
  const bool behind_opens = some_sentence(text, [&](std::string_view sentence) {
    return text_has_any_phrase(sentence, book.opening) &&
           text_has_any_phrase(sentence, book.behind);
  });
  if (!behind_opens || !text_has_any_phrase(text, book.defend)) return std::string(text);
  return advice_filter_clauses(text, book, [&](std::string_view clause) {
    // A defend clause that also reports the opening gap is kept, so the news of the gap is not
    // lost with the call.
    return !advice_says_phrase_without_other(book.defend, book.opening, clause);
  });
}

std::string advice_clause_once(std::string_view text, const PhraseBook& book) {
  // Past this, the walk below meets the same repeat and cuts it.
  if (!some_part_repeats(text, book)) return std::string(text);
  std::vector<std::string> rebuilt;
  for (const std::string_view sentence : guard_split_sentences(text)) {
    const SentenceEnd end = sentence_end_mark(sentence);
    // Starts empty for each sentence: the same advice in two sentences is left alone here.
    std::vector<std::string> seen;
    std::vector<std::string> clauses;
    for (const std::string_view clause : clause_pieces(end.body)) {
      const ClauseParts split = split_clause_parts(clause);
      std::vector<std::string_view> kept;
      for (const std::string_view part : split.parts) {
        std::string key = part_key(part);
        if (repeats_earlier(book, seen, key)) continue;
        seen.push_back(std::move(key));
        kept.push_back(part);
      }
      // A clause whose parts were all repeats is left out whole, so no bare joiner remains.
      if (!kept.empty()) clauses.push_back(join_clause_parts(kept, split.separator));
    }
    const std::vector<std::string_view> views(clauses.begin(), clauses.end());
    // Sentences without a repeat are rebuilt too, so only the early return above gives the text
    // back byte for byte.
    rebuilt.push_back(rebuild_sentence(views, end.end_mark));
  }
  const std::vector<std::string_view> views(rebuilt.begin(), rebuilt.end());
  return join_sentences(views);
}

}  // namespace wendivalo::engine

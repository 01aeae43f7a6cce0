/*
 * Answers yes or no questions about one clause of a line: whether it calls for a fight, puts a
 * rival on the wrong side, is filler, repeats advice and so on. Each clause test is true for an
 * empty clause, so a filter that keeps what a test rejects, as advice_rival_side_clauses does,
 * drops empty clauses too. Most work on a lower-cased copy matched against phrase lists.
 * answer_clause_tail_check also carries a flag from one clause to the next, so its clauses must
 * come in text order.
 */
#include "engine/guard/claims/clause_cut_checks.h"

#include <algorithm>
#include <array>

#include "base/ascii_case.h"
#include "base/unicode.h"
#include "base/words.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/claims/word_tests.h"
#include "engine/guard/text/advice_words.h"
#include "engine/guard/text/clause_filter.h"
#include "engine/guard/text/fact_rows.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

constexpr std::string_view kPositionWords[] = {"posição", "position", "colocação"};

// Matched whole because they are short: as a word start, "car" would also accept "carry".
constexpr std::string_view kCarWordsWhole[] = {"abs", "car", "tc"};
// Stems that cover several endings and both languages: "energ" accepts "energy" and "energia".
constexpr std::string_view kCarWordStarts[] = {"pneu",    "tyre",    "tire",    "fuel",    "dano",
                                               "freio",   "brake",   "energ",   "carro",   "damage",
                                               "traseir", "combust", "suspens", "dianteir"};

// A hyphen joins, so "Silva-Costa" is one word and doesn't name "Costa". An apostrophe splits, so
// "Souza's" still names "Souza".
bool rival_word_char(char32_t c) { return c == U'-' || base::is_alphanumeric(c); }

bool is_car_word(std::string_view word) {
  for (const std::string_view whole : kCarWordsWhole)
    if (word == whole) return true;
  for (const std::string_view start : kCarWordStarts)
    if (word.starts_with(start)) return true;
  return false;
}

// npos is the largest value, so std::min ignores a phrase that isn't found. Passing one call's
// result as `best` to the next gives the earliest hit over two lists. Empty phrases are skipped
// because find would report them at 0 and they would win.
std::size_t first_of_any(std::string_view text, std::span<const std::string_view> phrases,
                         std::size_t best) {
  for (const std::string_view phrase : phrases) {
    if (phrase.empty()) continue;
    best = std::min(best, text.find(phrase));
  }
  return best;
}

// text_has_any_phrase over a clause lower-cased once for all its lists.
bool lower_has_any(std::string_view lower, std::span<const std::string_view> phrases) {
  return !phrases.empty() && text_contains_any(lower, phrases);
}

}  // namespace

bool advice_says_fight_call(const PhraseBook& book, std::string_view clause) {
  if (clause.empty()) return true;
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(clause, lower_buffer, lower_spill);
  return lower_has_any(lower, book.attack) || lower_has_any(lower, book.defend) ||
         lower_has_any(lower, book.let_by);
}

bool advice_says_listed_phrase(std::span<const std::string_view> list, std::string_view clause) {
  return clause.empty() || text_has_any_phrase(clause, list);
}

// A phrase of `second` cancels a match in `first`, wherever either stands in the clause.
bool advice_says_phrase_without_other(std::span<const std::string_view> first,
                                      std::span<const std::string_view> second,
                                      std::string_view clause) {
  if (clause.empty()) return true;
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(clause, lower_buffer, lower_spill);
  return lower_has_any(lower, first) && !lower_has_any(lower, second);
}

// Reads the tab-separated `field_gaps` rows: the name is the first field and the class place the
// fourth. With our place 5 and a row giving 3, 3 < 5 yields kCarAhead. The side stays unknown when
// our place is missing or no row with this surname has a readable place.
std::uint8_t driver_ahead_in_class(std::string_view surname, const Facts& facts) {
  const std::optional<std::uint8_t> ours = fact_u8(facts, "class_place");
  if (!ours) return kCarSideUnknown;
  std::uint8_t side = kCarSideUnknown;
  any_fact_line(facts, "field_gaps", [&](std::string_view row) {
    std::string_view fields[4];
    std::size_t count = 0;
    std::string_view rest = row;
    while (count < 4) {
      const std::size_t tab = rest.find('\t');
      fields[count++] = rest.substr(0, tab);
      if (tab == std::string_view::npos) break;
      rest.remove_prefix(tab + 1);
    }
    if (count < 4 || last_white_space_word(fields[0]) != surname) return false;
    const std::optional<std::uint8_t> theirs = text_u8(fields[3]);
    if (!theirs) return false;
    side = *theirs < *ours ? kCarAhead : kCarBehind;
    return true;
  });
  return side;
}

bool advice_rival_on_wrong_side(const PhraseBook& book, std::span<const std::string_view> surnames,
                                const Facts& facts, std::string_view clause) {
  if (clause.empty()) return true;
  // Most clauses name no rival: that is found before anything is lower-cased.
  const std::vector<std::string_view> words = split_runs(clause, rival_word_char);
  const std::string_view* named = nullptr;
  // The loop must go by reference: `named` keeps the address of an element of `surnames` and is
  // read after the loop. The first match in list order is the one judged, even if the clause names
  // another rival earlier.
  for (const std::string_view& surname : surnames) {
    if (surname.empty()) continue;
    if (std::any_of(words.begin(), words.end(), [&](std::string_view word) {
          return base::equal_ignoring_ascii_case(word, surname);
        })) {
      named = &surname;
      break;
    }
  }
  if (named == nullptr) return false;

  const std::string same_length = lowercase_same_length(clause);
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(clause, lower_buffer, lower_spill);
  if (lower_has_any(lower, book.faster) || lower_has_any(lower, book.slower) ||
      (!book.best_word.empty() && same_length.find(book.best_word) != std::string::npos) ||
      lower_has_any(lower, book.passed))
    return false;

  // The ahead list is tried first, so a clause with phrases from both lists starts as kCarAhead.
  std::uint8_t said = kCarSideUnknown;
  if (lower_has_any(lower, book.ahead))
    said = kCarAhead;
  else if (lower_has_any(lower, book.behind))
    said = kCarBehind;
  // Word order tells whose side is meant. In "Souza is ahead" the name comes first and Souza is
  // ahead; in "you're ahead of Souza" the side word is at 7 and the name at 16, so the side is
  // flipped to kCarBehind. Both offsets are taken from `same_length`, which makes them comparable.
  const std::size_t name_at = same_length.find(lowercase_same_length(*named));
  const std::size_t side_at = first_of_any(
      same_length, book.behind, first_of_any(same_length, book.ahead, std::string::npos));
  if (said != kCarSideUnknown && name_at != std::string::npos && side_at != std::string::npos &&
      side_at < name_at)
    said = said == kCarAhead ? kCarBehind : kCarAhead;

  // Only a contradiction counts: if either the stated or the live side is unknown, the clause
  // stays.
  const std::uint8_t live = driver_ahead_in_class(*named, facts);
  return said != kCarSideUnknown && live != kCarSideUnknown && said != live;
}

std::string advice_rival_side_clauses(std::string_view text, const PhraseBook& book,
                                      std::span<const std::string_view> surnames,
                                      const Facts& facts) {
  // A clause names a rival only when the line, ASCII case aside, holds the
  // surname: most lines hold none, and then only an empty clause would go.
  std::array<char, 256> buffer;
  std::string spill;
  // ASCII lowering writes one byte for each byte read, so the output needs exactly text.size()
  // bytes; longer lines than the stack buffer go to the heap.
  if (text.size() > buffer.size()) spill.resize(text.size());
  char* const out = spill.empty() ? buffer.data() : spill.data();
  base::ascii_lower_bytes(text.data(), text.size(), out);
  const std::string_view lower(out, text.size());
  // This substring test must stay at least as wide as the word match in
  // advice_rival_on_wrong_side. A false hit only costs the full check, but a miss would keep a
  // wrong clause.
  const bool any_named = std::any_of(surnames.begin(), surnames.end(), [&](std::string_view name) {
    if (name.empty()) return false;
    std::string name_lower(name);
    base::ascii_lower_bytes(name_lower.data(), name_lower.size(), name_lower.data());
    return lower.find(name_lower) != std::string::npos;
  });
  auto keep = [&](std::string_view clause) {
    if (!any_named) return !clause.empty();
    return !advice_rival_on_wrong_side(book, surnames, facts, clause);
  };
  return advice_filter_clauses(text, book, keep);
}

bool advice_says_position_word(std::string_view clause) {
  if (clause.empty()) return true;
  // A template not yet filled may hold the slot instead of a position word, so the slot counts as
  // one.
  if (guard_text_contains("{class_place}", clause)) return true;
  return text_contains_any(base::to_lower(clause), kPositionWords);
}

bool advice_is_filler(const PhraseBook& book, std::string_view clause) {
  if (clause.empty()) return true;
  while (!clause.empty() && (clause.back() == '.' || clause.back() == '!')) clause.remove_suffix(1);
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(clause, lower_buffer, lower_spill);
  if (advice_phrase_list_matches(book.fillers, lower)) return true;
  // Consolations count as filler only while the "ra.levels" feature is on.
  return feature_on("ra.levels") && advice_phrase_list_matches(book.consolations, lower);
}

// An attack call is judged by the trend first: "opening" condemns it even if it names a known
// spot, and "closing" clears it. With another trend or none, it needs a long word of a corner, a
// passing spot or the next spot.
bool advice_attack_without_evidence(std::span<const std::string_view> attack,
                                    std::optional<std::string_view> trend_ahead, const Facts& facts,
                                    std::string_view clause) {
  if (clause.empty()) return true;
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(clause, lower_buffer, lower_spill);
  if (!lower_has_any(lower, attack)) return false;
  if (trend_ahead == "opening") return true;
  if (trend_ahead == "closing") return false;
  auto named = [&](std::string_view spot) { return long_word_occurs_in(lower, spot); };
  for (const std::string_view key : {"corners", "passing_spots"})
    if (any_fact_line(facts, key, named)) return false;
  if (const auto spot = fact_text(facts, "next_spot"); spot && named(*spot)) return false;
  return true;
}

bool advice_stale_fight_part(const PhraseBook& book, std::string_view clause) {
  if (clause.empty()) return true;
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(clause, lower_buffer, lower_spill);
  // A side phrase alone is not enough; with a digit, as in "1.2 behind", the clause states a gap.
  if (has_ascii_digit(clause) &&
      (lower_has_any(lower, book.ahead) || lower_has_any(lower, book.behind)))
    return true;
  if (lower_has_any(lower, book.attack) || lower_has_any(lower, book.defend)) return true;
  return advice_bare_catch_call(clause);
}

bool advice_clause_repeated(const AdviceRepeatContext& context, std::string_view clause) {
  return clause.empty() || guard_advice_repeated(context, clause);
}

// A flagged clause goes and breaks the chain. After that, unflagged clauses go too until one can
// stand alone by naming a car part or a corner; it restores the chain. After a cut, "stay calm"
// goes, "watch the tyres" stays because "tyres" starts with "tyre", and a following "and breathe"
// stays as well.
bool answer_clause_tail_check(ClauseTailContext& context, PieceCheck flags,
                              std::string_view clause) {
  if (clause.empty()) return true;
  if (flags(clause)) {
    context.chain = false;
    return true;
  }
  if (context.chain) return false;
  bool stays = false;
  // Without `clause_tails` nothing can restore the chain, so once it is broken all later clauses
  // go.
  if (context.clause_tails) {
    std::array<char, 256> lower_buffer;
    std::string lower_spill;
    const std::string_view lower = lower_case_into(clause, lower_buffer, lower_spill);
    for (const std::string_view word : split_alnum_words(lower)) stays = stays || is_car_word(word);
    for (const std::string& corner : context.corner_names)
      stays = stays || (!corner.empty() && guard_text_contains(corner, lower));
  }
  context.chain = stays;
  return !stays;
}

}  // namespace wendivalo::engine

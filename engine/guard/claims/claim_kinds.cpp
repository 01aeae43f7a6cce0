/*
 * Sorts a radio line into the kinds of claim it makes, picks out its first one-sided gap, and
 * tells for how many seconds such claims hold. A line is cut into sentences and then clause
 * pieces; a piece is lowered, tested against the phrase lists of its language, and the result kept
 * in a per-thread cache that the clause and whole-line calls share. claim_gap_side stays outside
 * that cache, since its caller brings the book. claim_validity_s never sees the text: it works
 * from kinds and an age, with lives from the table that also gives names and topics.
 */
#include "engine/guard/claims/claim_kinds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/ascii_case.h"
#include "base/unicode.h"
#include "base/utf.h"
#include "engine/guard/claims/claim_phrase_tables.h"
#include "engine/guard/claims/kept_texts.h"
#include "engine/guard/text/clauses.h"
#include "engine/guard/text/line_text.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/sentences.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {
namespace {

struct KindRow {
  std::string_view name;
  Topic topic;
  double life_s;
  bool aged;  // the life is shortened by the line's age
};

// Indexed by the numeric value of LineClaimKind, so the rows must stand in the enum's order: code
// 2 is trend, the third row. A moved row would still compile but give a kind another one's name,
// topic and life.
constexpr std::array<KindRow, kLineClaimKindCount> kKinds{{
    {"gap", Topic::near_cars, 3.0, false},
    {"place", Topic::pace, 6.0, false},
    {"trend", Topic::near_cars, 20.0, true},
    {"reach", Topic::near_cars, 20.0, true},
    {"tyre", Topic::tyres, 45.0, true},
    {"fuel", Topic::strategy, 45.0, true},
    {"box", Topic::strategy, 30.0, true},
    {"fight", Topic::near_cars, 5.0, false},
    {"pass", Topic::pace, 20.0, true},
    {"car_fine", Topic::car, 60.0, true},
}};

// A code outside the ten (a corrupt byte) has no name and no life.
constexpr KindRow kUnknownKind{"", Topic::race_info, std::numeric_limits<double>::quiet_NaN(),
                               false};

const KindRow& kind_row(LineClaimKind kind) {
  // The codes are unsigned, so one upper bound is enough: 10 and above fall to kUnknownKind, whose
  // NaN life claim_validity_s passes over.
  const auto code = static_cast<std::size_t>(kind);
  return code < kKinds.size() ? kKinds[code] : kUnknownKind;
}

// The clause lower-cased twice over: with every byte offset kept, for the
// word-bounded lists, and fully, for the plain substring tests. Both are the
// same text for ASCII, which is most radio lines: lowered on the stack when
// it fits. Each is prepared once for the thirty-odd lists searched in it.
struct LoweredClause {
  std::array<char, 256> buffer;
  std::string bounded_text;
  // Filled only for a non-ASCII clause, where full lowering may change the byte length and so
  // cannot share a text with the offset-keeping form.
  std::string full_text;
  PhraseSearchText bounded;
  PhraseSearchText contained;

  explicit LoweredClause(std::string_view clause) {
    if (base::is_ascii(clause)) {
      const std::string_view lower = lower_case_into(clause, buffer, bounded_text);
      bounded = phrase_search_text(lower);
      contained = bounded;
      return;
    }
    bounded_text = lowercase_same_length(clause);
    bounded = phrase_search_text(bounded_text);
    full_text = base::to_lower(clause);
    contained = phrase_search_text(full_text);
  }
  LoweredClause(const LoweredClause&) = delete;  // the prepared texts view the strings
  LoweredClause& operator=(const LoweredClause&) = delete;
};

bool bounded_any(const LoweredClause& clause, std::span<const std::string_view> phrases) {
  return has_phrase_at_word_bounds(clause.bounded, phrases);
}

bool contains_any(const LoweredClause& clause, std::span<const std::string_view> phrases) {
  return text_contains_any(clause.contained, phrases);
}

// A tyre word alone is no claim; clause_claims_made also asks for a state from one of these lists.
// Which state matched is not reported.
bool tyre_state_said(const LoweredClause& clause, const ClaimPhraseTables& words) {
  for (std::span<const std::string_view> state :
       {words.tyre_cold_phrases, words.tyre_coming_in_phrases, words.tyre_bit_under_phrases,
        words.tyre_window_phrases, words.tyre_warm_phrases, words.tyre_too_hot_phrases,
        words.tyre_cooling_phrases}) {
    if (bounded_any(clause, state)) return true;
  }
  return false;
}

bool fuel_state_said(const LoweredClause& clause, const ClaimPhraseTables& words) {
  for (std::span<const std::string_view> state :
       {words.fuel_enough_phrases, words.fuel_tight_phrases, words.fuel_short_phrases,
        words.fuel_save_phrases}) {
    if (bounded_any(clause, state)) return true;
  }
  return false;
}

// Searched as substrings whichever language the radio speaks. "no new damage" needs its own entry
// because "no damage" does not occur inside it, while "sem dano" also finds "sem danos".
constexpr std::string_view kNoDamagePhrases[] = {"sem dano", "nenhum dano", "no new damage",
                                                 "no damage", "no further damage"};

std::optional<ClaimGapSide> gap_side_of_lowered(const PhraseSearchText& prepared,
                                                const PhraseBook& book) {
  const std::string_view lower = prepared.text;
  if (text_contains_any(prepared, book.faster) || text_contains_any(prepared, book.slower) ||
      text_contains_any(prepared, book.per_lap) || guard_text_contains(book.best_word, lower))
    return std::nullopt;
  const bool ahead = text_contains_any(prepared, book.ahead);
  const bool behind = text_contains_any(prepared, book.behind);
  // Equal flags mean that both sides or neither were named, so a number could not be tied to one
  // side.
  if (ahead == behind) return std::nullopt;
  const char separator = book.decimal_separator;
  for (std::string_view word : base::split_white_space(lower)) {
    // Trimming comes before the separator test so that a full stop is not taken for a decimal
    // point: "15." shrinks to "15" and is passed over, while "1.5s," shrinks to "1.5". A lone "s"
    // shrinks to nothing, so "1.5 s" is read too.
    while (!word.empty()) {
      const char c = word.back();
      if (c != ',' && c != '.' && c != '!' && c != '?' && c != 's') break;
      word.remove_suffix(1);
    }
    if (word.find(separator) == std::string_view::npos) continue;
    const bool number_only = std::all_of(word.begin(), word.end(), [separator](char c) {
      return c == separator || (c >= '0' && c <= '9');
    });
    // The first word that qualifies ends the search. The number is copied because the lowered text
    // may lie in a buffer that ends with the caller.
    if (number_only) return ClaimGapSide{std::string(word), ahead ? "ahead" : "behind"};
  }
  return std::nullopt;
}

void add_once(std::vector<LineClaimKind>& kinds, LineClaimKind kind) {
  if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
}

}  // namespace

std::string_view line_claim_kind_name(LineClaimKind kind) { return kind_row(kind).name; }

Topic kind_topic(LineClaimKind kind) { return kind_row(kind).topic; }

namespace {

// The kinds of one clause and its gap claim.
struct ClauseClaims {
  std::vector<LineClaimKind> kinds;
  std::optional<ClaimGapSide> gap;
};

// The tests are independent, so one clause can hold several kinds. Each kind has a single push
// here, which keeps the list free of duplicates without add_once.
ClauseClaims clause_claims_made(std::string_view clause, bool portuguese) {
  const ClaimPhraseTables& words = claim_phrase_tables(portuguese);
  const PhraseBook& book = phrase_book_for(portuguese);
  const LoweredClause lower(clause);
  std::vector<LineClaimKind> kinds;
  if (bounded_any(lower, words.reach_lost_phrases) || bounded_any(lower, words.reach_kept_phrases))
    kinds.push_back(LineClaimKind::reach);
  if (bounded_any(lower, words.trend_closing_phrases) ||
      bounded_any(lower, words.trend_opening_phrases) ||
      bounded_any(lower, words.trend_steady_phrases))
    kinds.push_back(LineClaimKind::trend);
  if (bounded_any(lower, words.tyre_words) && tyre_state_said(lower, words))
    kinds.push_back(LineClaimKind::tyre);
  if ((bounded_any(lower, words.fuel_words) || bounded_any(lower, words.energy_words)) &&
      fuel_state_said(lower, words))
    kinds.push_back(LineClaimKind::fuel);
  if (bounded_any(lower, words.box_call_phrases) || bounded_any(lower, words.stay_out_phrases) ||
      contains_any(lower, book.box_now) || contains_any(lower, book.stay_out))
    kinds.push_back(LineClaimKind::box);
  // Reads the text already prepared; going through claim_gap_side would lower the clause a second
  // time.
  std::optional<ClaimGapSide> side = gap_side_of_lowered(lower.contained, book);
  if (side) kinds.push_back(LineClaimKind::gap);
  if (text_has_place_token(clause)) kinds.push_back(LineClaimKind::place);
  if (contains_any(lower, kNoDamagePhrases)) kinds.push_back(LineClaimKind::car_fine);
  if (contains_any(lower, book.passed)) kinds.push_back(LineClaimKind::pass);
  if (contains_any(lower, book.attack) || contains_any(lower, book.defend) ||
      contains_any(lower, book.go_inside))
    kinds.push_back(LineClaimKind::fight);
  return {std::move(kinds), std::move(side)};
}

// clause_claims_made, kept on this thread per language: a race says the
// same few clauses over and over ("Hold your line."), and one check reads a
// clause's kinds more than once. Valid until the next call.
const ClauseClaims& clause_claims(std::string_view clause, bool portuguese) {
  using Kept = std::unordered_map<std::string, ClauseClaims, FactKeyHash, std::equal_to<>>;
  constexpr std::size_t kMostClausesKept = 256;
  thread_local std::array<Kept, 2> kept;
  thread_local std::uint64_t made_in = 0;
  // A new generation empties the maps of both languages before the lookup, so nothing worked out
  // under the old one is returned. Each thread notices the change at its own next call.
  if (made_in != claims_kept_texts_generation()) {
    for (Kept& one : kept) one.clear();
    made_in = claims_kept_texts_generation();
  }
  Kept& of_language = kept[portuguese ? 1 : 0];
  if (const auto it = of_language.find(clause); it != of_language.end()) return it->second;
  // A full map is emptied whole rather than losing one entry. This clear and the one above are
  // what end a reference returned earlier; inserting alone would not, since unordered_map keeps
  // references to its elements through a rehash.
  if (of_language.size() >= kMostClausesKept) of_language.clear();
  return of_language.emplace(std::string(clause), clause_claims_made(clause, portuguese))
      .first->second;
}

// The kinds of a line; `first_gap`, when given, takes the first clause's gap
// claim. An empty piece holds no kind and no gap.
std::vector<LineClaimKind> text_kinds(std::string_view text, bool portuguese,
                                      std::optional<ClaimGapSide>* first_gap) {
  std::vector<LineClaimKind> kinds;
  SentenceReader sentences{text};
  while (const std::optional<std::string_view> sentence = guard_sentence_next(sentences)) {
    for (std::string_view piece : clause_pieces(*sentence)) {
      if (piece.empty()) continue;
      const bool gap_wanted = first_gap != nullptr && !first_gap->has_value();
      const ClauseClaims& claims = clause_claims(piece, portuguese);
      for (LineClaimKind kind : claims.kinds) add_once(kinds, kind);
      // Assigned even when the clause has no gap, so the search goes on until one is found; later
      // gaps are then ignored. This is a copy, as the next clause_claims call may end `claims`.
      if (gap_wanted) *first_gap = claims.gap;
    }
  }
  return kinds;
}

}  // namespace

// Returns a copy, so the caller's list outlives the cache entry it came from.
std::vector<LineClaimKind> claim_kinds_of_clause(std::string_view clause, bool portuguese) {
  return clause_claims(clause, portuguese).kinds;
}

std::vector<LineClaimKind> claim_kinds_of_text(std::string_view text, bool portuguese) {
  return text_kinds(text, portuguese, nullptr);
}

TextClaimKinds claim_kinds_and_first_gap(std::string_view text, bool portuguese) {
  TextClaimKinds claims;
  // first_gap has to be empty at this point: text_kinds leaves a filled one as it is and would
  // look for no gap.
  claims.kinds = text_kinds(text, portuguese, &claims.first_gap);
  return claims;
}

std::optional<ClaimGapSide> claim_gap_side(std::string_view clause, const PhraseBook& book) {
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(clause, lower_buffer, lower_spill);
  return gap_side_of_lowered(phrase_search_text(lower), book);
}

std::optional<ClaimGapSide> claim_gap_side_of_clause(std::string_view clause, bool portuguese) {
  return clause_claims(clause, portuguese).gap;
}

// For gap and trend at age 10, gap keeps 3 and trend falls to 20 - 10 = 10, so the answer is 3, or
// 10 with skip_gap. A tyre claim aged 50 would come to 45 - 50 = -5 and is held at 1.
std::optional<double> claim_validity_s(std::span<const LineClaimKind> kinds, double age_s,
                                       bool skip_gap) {
  // A line made after now (clocks out of step) is as fresh as one made now.
  const double age = age_s < 0.0 ? 0.0 : age_s;
  std::optional<double> least;
  for (LineClaimKind kind : kinds) {
    if (skip_gap && kind == LineClaimKind::gap) continue;
    const KindRow& row = kind_row(kind);
    double life = row.life_s;
    if (row.aged) {
      life -= age;
      if (life < 1.0) life = 1.0;  // a NaN age stays NaN and is passed over below
    }
    // Also passes over unknown kinds. A NaN stored as the first `least` would stay there, because
    // no life compares less than NaN.
    if (std::isnan(life)) continue;
    if (!least || life < *least) least = life;
  }
  return least;
}

}  // namespace wendivalo::engine

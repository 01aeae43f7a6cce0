// The small clause checks the guard's clause rules hand to the clause
// filter. Each answers true when the clause is to be cut; an empty clause is
// always cut. A clause holds a phrase when its full lower-cased copy contains
// the phrase anywhere (no word bounds). The rules that call them keep their
// own gates and log texts (LineCheckReasons).
//
//   advice_says_fight_call(book, "Attack into turn 1")            -> true
//   advice_is_filler(book, "Keep pushing mate")                   -> true
//   advice_is_filler(book, "Stay sharp?")                         -> false
//   advice_stale_fight_part(book, "1.2 ahead")                    -> true
//   driver_ahead_in_class("Souza", facts)  -> 1 when Souza's class place is below ours
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/guard/claims/advice_repeat.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/guard/text/piece_check.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// A rule's name and the reasons logged when it drops a line or cuts a clause.
struct LineCheckReasons {
  std::string_view rule;
  std::string_view drop_reason;
  std::string_view cut_reason;
};

// An attack, defend or let-by call.
bool advice_says_fight_call(const PhraseBook& book, std::string_view clause);

// A phrase of the list.
bool advice_says_listed_phrase(std::span<const std::string_view> list, std::string_view clause);

// A phrase of `first` and none of `second` (a defend call without the gap
// opening).
bool advice_says_phrase_without_other(std::span<const std::string_view> first,
                                      std::span<const std::string_view> second,
                                      std::string_view clause);

// The live side, in class, of the car with this surname (compared exactly):
// the first row of `field_gaps` whose first field ends in it and whose fourth
// field reads as a place. An equal place counts as behind.
inline constexpr std::uint8_t kCarBehind = 0;
inline constexpr std::uint8_t kCarAhead = 1;
inline constexpr std::uint8_t kCarSideUnknown = 2;
std::uint8_t driver_ahead_in_class(std::string_view surname, const Facts& facts);

// A clause that puts the first surname it names (ASCII case ignored) on the
// side the live order contradicts. An ahead or behind word before the name
// turns the side over ("you're ahead of Souza" puts Souza behind).
// Comparisons and passes name cars without placing them and stay.
bool advice_rival_on_wrong_side(const PhraseBook& book, std::span<const std::string_view> surnames,
                                const Facts& facts, std::string_view clause);

// The text without its clauses that put a rival on the wrong side; empty
// when none is left.
std::string advice_rival_side_clauses(std::string_view text, const PhraseBook& book,
                                      std::span<const std::string_view> surnames,
                                      const Facts& facts);

// "{class_place}" (exact case), or a position word once lower-cased.
bool advice_says_position_word(std::string_view clause);

// The clause, without trailing "." and "!" and lower-cased, is a filler of
// the book (or a consolation while "ra.levels" is on): the whole item, or an
// item of several words followed by a blank and more.
bool advice_is_filler(const PhraseBook& book, std::string_view clause);

// An attack call with no evidence: the car ahead opening the gap, or, when
// the trend is neither "opening" nor "closing", no passing spot named (a
// line of `corners` or `passing_spots`, or `next_spot`, of four characters or
// more).
bool advice_attack_without_evidence(std::span<const std::string_view> attack,
                                    std::optional<std::string_view> trend_ahead, const Facts& facts,
                                    std::string_view clause);

// A fight part of an old fight line: a number with a side, an attack or
// defend call, or catch wording.
bool advice_stale_fight_part(const PhraseBook& book, std::string_view clause);

// Advice just given, as the sentence repeat test judges it.
bool advice_clause_repeated(const AdviceRepeatContext& context, std::string_view clause);

// One run of the answer guard's tail check over one text.
struct ClauseTailContext {
  bool chain = true;         // no clause cut yet, or the last one stayed; set true per run
  bool clause_tails = true;  // the switch "s3.clause_tails"
  std::span<const std::string> corner_names;  // lower case
};

// A clause the caller's test flags goes, and so does each clause after it
// that does not speak of the car (a car word, or a corner name); the first
// clause that stays ends the chain.
bool answer_clause_tail_check(ClauseTailContext& context, PieceCheck flags,
                              std::string_view clause);

}  // namespace wendivalo::engine

// The small questions the guard's advice rules ask of a clause or a line: is
// it a call to box, only a position, only a catch call, praise for a move,
// talk about the gap; a key under which two wordings of one piece of advice
// compare equal; and the rewrites that move a box call between this lap and
// the next. English and Portuguese alike; nothing here keeps state.
//
// Unless a test says otherwise, phrases are found as plain byte substrings of
// the fully lower-cased text (also inside longer words: "closing" is in
// "enclosing"), and words are the pieces between runs of Unicode white space.
//
//   advice_calls_box("Box next lap if the rain comes.", book)   -> true
//   advice_calls_box("Don't box for repairs", book)             -> false
//   advice_move_praise("Nice one, stay on it now", book)        -> false
//   advice_box_this_lap_to_next("Box this lap. box this lap")   -> "Box next lap. box next lap"
//   advice_clause_key("Watch Dravik closely.", {"dravik"})      -> "watch closely"
#pragma once

#include <bitset>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/text/phrase_book.h"

namespace wendivalo::engine {

// Whether the text is one of the phrases, or begins with a phrase that holds
// a space followed by a space ("stay out the lap" against "stay out"). A
// one-word phrase matches only the whole text. Exact bytes: callers trim,
// clean and lower-case the text first.
bool advice_phrase_list_matches(std::span<const std::string_view> phrases, std::string_view text);

// One key for two wordings of the same advice, from the clause cleaned of
// trailing ".", ",", "!" and "?" and lower-cased: "puncture" for any clause
// about a puncture while "s1.puncture_once" is on; the whole clause for a
// contact that names the other car ("touch with ...") while
// "s1.hit_names_kept" is on; else its words, leaving out those equal to a
// name, joined with single spaces. Names are compared as given, so pass them
// lower-cased.
std::string advice_clause_key(std::string_view clause, std::span<const std::string> names);

// The two switches the key reads, looked up once for a run of keys.
struct ClauseKeySwitches {
  bool puncture_once = false;
  bool hit_names_kept = false;

  bool operator==(const ClauseKeySwitches&) const = default;
};
ClauseKeySwitches clause_key_switches();
std::string advice_clause_key(std::string_view clause, std::span<const std::string> names,
                              const ClauseKeySwitches& switches);

// The names made ready once for a run of keys, so that each word is looked up
// rather than compared with every name. Views into the names given.
struct ClauseKeyNames {
  std::bitset<256> first_bytes;
  std::vector<std::string_view> sorted;  // by length, then bytes
};
ClauseKeyNames clause_key_names(std::span<const std::string> names);
std::string advice_clause_key(std::string_view clause, const ClauseKeyNames& names,
                              const ClauseKeySwitches& switches);

// Whether the text is a bare position call: at most three words, one of them
// a capital "P" and digits once trimmed to its letters and digits ("P3,"),
// and not a call about the final lap.
bool advice_short_place_call(std::string_view text, const PhraseBook& book);

// Whether the text calls the driver in: a box-now phrase of the book, "box
// next lap" or "box na próxima volta" (conditions count: "box next lap if it
// rains"), or else a box call for repairs (advice_box_for_reason).
bool advice_calls_box(std::string_view text, const PhraseBook& book);
// The same for a text already lower-cased in full (base::to_lower).
bool advice_lower_calls_box(std::string_view lower, const PhraseBook& book);

// Whether the text calls the driver in for a repair with no condition: among
// its letter words (an apostrophe between letters stays in the word) are
// "box" or "boxing" and a reason word ("repair...", "repar...",
// "consert...", "worth", "fix", "paga", "pays", "vale"); none is a condition
// word ("if", "unless", "don't", "can't", "não", ...); and it does not say
// "for now".
bool advice_box_for_reason(std::string_view text);

// Every box call of the text moved from this lap to the next, and back. The
// phrases are found in an ASCII-lower-cased copy; a replacement starts with a
// capital where the phrase it replaces did. Text without such a call comes
// back unchanged. The Portuguese pairs share their next-lap phrase, so the
// way back always says "nessa volta".
std::string advice_box_this_lap_to_next(std::string_view text);
std::string advice_box_next_lap_to_this(std::string_view text);

// Whether the text is one or two words (trimmed to letters and digits and
// lower-cased) that are all among the lower-cased words of `other`, such as
// a sentence that is only a driver's name.
bool advice_words_all_in(std::string_view text, std::string_view other);

// Whether the text is only a position: trimmed, with trailing "." and "!"
// and every " in class" and " na classe" taken out, it is "P{class_place}" or
// a capital "P" and digits.
bool advice_bare_place_line(std::string_view text);

// Whether the text talks about the gap to a car: a digit with an ahead or
// behind word, a bare catch call, or a short text (under six words) with a
// closing, opening or steady gap phrase.
bool advice_gap_talk(std::string_view text, const PhraseBook& book);

// Whether the text, cleaned of trailing ".", ",", "!" and "?" and
// lower-cased, ends with a catch call of either language ("he's pulling
// away", "ele tá vindo", ...) and has at most one word more than the call.
bool advice_bare_catch_call(std::string_view text);

// Whether a clause carries more than a catch call, so that a repeat of it is
// worth noticing: three words or more, no bare catch call, and five words or
// more when it holds a digit.
bool advice_clause_has_substance(std::string_view text);

// Whether the text is praise for a move: cleaned of trailing ".", ",", "!"
// and "?" and lower-cased, it is a move-praise phrase of the book, or begins
// with one and a space and goes on for at most two words, without
// " corrida".
bool advice_move_praise(std::string_view text, const PhraseBook& book);

}  // namespace wendivalo::engine

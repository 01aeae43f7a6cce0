// Small tests of one word, or of the last word of a text, that the guard and
// the digest hand to their searches: against a reference text, a word list or
// the names of the field; which side of the driver a named car is put on; and
// whether a clause the driver heard was advice. Lengths are in characters
// unless a test says bytes; "contains" is a plain substring test.
//
//   last_word_matches_reference("Nils Orwen", false, "pass Orwen")      -> "Orwen"
//   last_word_matches_reference("Orwen's pace", true, "pass Orwen")     -> "Orwen"
//   text_names_relative_position("orwen", "trask", "orwen is ahead")    -> true
//   text_names_relative_position("orwen", "trask", "ahead of orwen")    -> false
//   text_names_relative_position("orwen", "trask", "ahead of trask")    -> true
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "engine/guard/text/phrase_book.h"

namespace wendivalo::engine {

// Words that put a car ahead or behind, both languages at once, and the
// prepositions that, right before a name, make the name the reference point.
inline constexpr std::string_view kRelativeAheadWords[] = {"à frente", "a frente", "na frente",
                                                           "ahead", "in front"};
inline constexpr std::string_view kRelativeBehindWords[] = {"atrás", "atras", "behind"};
inline constexpr std::string_view kRelativePrepositions[] = {"do ", "da ", "de ", "of "};

// A word with whatever the caller carries along with it.
template <class Value>
struct ValuedWord {
  std::string_view word;
  Value value;
};

// Whether `candidate` takes the place of `best`: at least 4 bytes, equal to
// or inside the reference (bytes as written), and no shorter than `best`.
bool word_beats_longest_match(std::string_view reference, std::string_view best,
                              std::string_view candidate);

// The new best of a fold over candidates: the longest qualifying word, the
// later of equal lengths.
template <class Value>
ValuedWord<Value> fold_longest_matching_word(std::string_view reference, ValuedWord<Value> best,
                                             ValuedWord<Value> candidate) {
  return word_beats_longest_match(reference, best.word, candidate.word) ? std::move(candidate)
                                                                        : std::move(best);
}

// The word, unless it begins with "Turn", is inside or holds a name of
// `names`, or is inside a name of `other_names`. Bytes as written; empty
// names are no names.
std::optional<std::string_view> word_not_turn_or_known_name(
    std::span<const std::string_view> names, std::span<const std::string_view> other_names,
    std::string_view word);

// The text when the reference holds it whole; else its last white-space
// word, of two characters or more, when it is a word of the reference (runs
// of letters, "'" and "-"), or with `possessive` that word and "'s".
std::optional<std::string> last_word_matches_reference(std::string_view reference, bool possessive,
                                                       std::string_view text);

// A word of four characters or more, lower-cased, inside the lower-cased
// reference.
bool long_word_in_text(std::string_view reference, std::string_view word);

// The same, with the reference as written.
bool long_word_occurs_in(std::string_view reference, std::string_view word);

// The text is not `excluded`, and its last white-space word, of three
// characters or more and lower-cased, is one of `words`.
bool last_word_in_word_list(std::string_view excluded, std::span<const std::string_view> words,
                            std::string_view text);

// Whether the lower-cased text puts the car behind (surname `behind`) ahead,
// or the car ahead (surname `ahead`) behind: one of the two is named, with
// words of only one side (placeholders hold none). A name the side word takes
// as its object ("behind trask", "ahead of orwen") is the point the driver is
// measured from, judged only when nothing but the driver, a gap and its units
// come before; any other "of"/"do"/"da"/"de" right before the name leaves it
// unjudged.
bool text_names_relative_position(std::string_view behind, std::string_view ahead,
                                  std::string_view text);

// Whether a clause the driver heard was advice: it holds an attack, defend,
// box, stay-out or corner-tip phrase of the book, or one of `names` (as
// written, so lower case), once lower-cased. Empty names are no names.
bool heard_clause_is_advice(const PhraseBook& book, std::span<const std::string_view> names,
                            std::string_view clause);

}  // namespace wendivalo::engine

// The side checks that finish grounding a line: no call to defend against the
// car ahead or attack the car behind, no side word or gap next to the wrong
// car's placeholder, and no side word after a gap that puts the gap's car on
// the other side. Such a word is turned only when the sentence is about the
// car whose side it then names, keeping the grammar; else the line goes.
//
//   claims_line_side_checks("Defend from {driver_ahead}", facts, book, true)  -> nothing
//   facts: driver_ahead "Ivo Marskell", gap_ahead "0.1", gap_behind "0.8"
//   claims_line_side_checks("He's {gap_ahead} behind you, Marskell", ...)
//       -> "He's {gap_ahead} ahead of you, Marskell"
//   claims_line_side_checks("He's {gap_ahead} behind you", ...)              -> nothing
//   claims_line_side_checks("You're {gap_ahead} behind him", ...)            -> unchanged
//   claims_side_phrase_in_text(book.ahead, "ahead of {driver_behind}", "{driver_behind}") -> true
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/text/phrase_book.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

struct DerivedFacts;

// The text after the side-word fix, or nothing when a check rejects the line.
// With both gaps the same, a gap placeholder follows its side word instead.
// `possessive` lets a name followed by "'s" count as the name.
std::optional<std::string> claims_line_side_checks(std::string_view text, const Facts& facts,
                                                   const PhraseBook& book, bool possessive);
std::optional<std::string> claims_line_side_checks(std::string_view text,
                                                   const DerivedFacts& derived,
                                                   const PhraseBook& book, bool possessive);

// Some word of the list, then " ", " do ", " da ", " de " or " of ", then the
// placeholder, written together in the text (case counts).
bool claims_side_phrase_in_text(std::span<const std::string_view> words, std::string_view text,
                                std::string_view placeholder);

// The lines of `drivers` in order, without the lines that are the car ahead's
// or the car behind's name; views into the facts.
std::vector<std::string_view> claims_other_drivers(const Facts& facts);

}  // namespace wendivalo::engine

// The side checks that finish grounding a line: no call to defend against the
// car ahead or attack the car behind, no side word or gap next to the wrong
// car's placeholder, and a side word after a gap put on the gap's own side.
//
//   claims_line_side_checks("Defend from {driver_ahead}", facts, book, true) ->
//   nothing claims_line_side_checks("{gap_behind} ahead", facts, book, true) ->
//   "{gap_behind} behind" claims_side_phrase_in_text(book.ahead, "ahead of
//   {driver_behind}", "{driver_behind}") -> true
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/text/phrase_book.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// The text after the side-word fix, or nothing when a check rejects the line.
// `possessive` lets a name followed by "'s" count as the name.
std::optional<std::string> claims_line_side_checks(std::string_view text, const Facts& facts,
                                                   const PhraseBook& book, bool possessive);

// Some word of the list, then " ", " do ", " da ", " de " or " of ", then the
// placeholder, written together in the text (case counts).
bool claims_side_phrase_in_text(std::span<const std::string_view> words, std::string_view text,
                                std::string_view placeholder);

// The lines of `drivers` in order, without the lines that are the car ahead's
// or the car behind's name; views into the facts.
std::vector<std::string_view> claims_other_drivers(const Facts& facts);

}  // namespace wendivalo::engine

// Cuts knowledge texts down to what names corners but carries no quantity the
// guard could not hold to a fact: T12, Turn 3 and "turns 3 and 4" pass, while
// distances, speeds, gears, years and lap times do not. Placeholders in braces
// never count.
//
//   text_has_only_turn_numbers("turns 3 and 4")       -> true
//   text_keep_turn_parts("T1 is the passing spot; lift at 100 m")
//                                                     -> "T1 is the passing spot"
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wendivalo::engine {

// Whether every number in the text is a turn reference.
bool text_has_only_turn_numbers(std::string_view text);

// The text when it passes whole; else its ", "-separated clauses that pass (a
// failing clause with ": " may keep its part before the colon), joined by
// ", ". Nothing when the first clause fails or less than half the text is left.
std::optional<std::string> text_keep_turn_clauses(std::string_view text);

// The ";"-separated pieces of the text that keep something, joined by "; ";
// nothing when the first piece keeps nothing or there is no piece.
std::optional<std::string> text_keep_turn_parts(std::string_view text);

}  // namespace wendivalo::engine

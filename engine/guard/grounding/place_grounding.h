// Places said as "P" and digits, tied to the place fact of the car the line
// speaks of, and the test for a surname the language model took from the
// examples it was given rather than from this race.
//
//   facts {class_place: "3"}: ground_places("P3 now", facts) -> "P{class_place} now"
//   facts {class_place: "5", podium_place: "3"}:
//       ground_places("You're up to P3", facts)           -> "You're up to P3" (not his place)
//       ground_places("The podium is P3", facts)          -> "The podium is P{podium_place}"
//       ground_places("Você é quinto, segura", facts)     -> "Você é P{class_place}, segura"
//       ground_places("Você é terceiro, segura", facts)   -> "Você é terceiro, segura"
//   names_prompt_example_driver("Becker is closing", facts with other names) -> true
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/records/facts.h"

namespace wendivalo::engine {

// The place facts in the order they are tried.
std::span<const std::string_view> place_fact_keys();

// Each place token (a capital "P" that begins a word, ASCII digits, then the
// end or a character that is neither a letter nor a digit) whose digits are,
// as text, the value of a place fact of the car it is said of, written
// "P{key}". The driver's own places (`class_place`, `place`, and
// `start_class_place` when the sentence speaks of the start) serve a clause
// that addresses him ("you", "seu") or a place with no other car named before
// it in its sentence or in its clause; after a rival's name, a driver
// placeholder, "leader" or "podium" only that rival's place fact serves, and
// after "he" or a car whose place the facts lack, none. `place` is written `class_place` unless the
// text says "overall". An ordinal said as a place ("é terceiro", "em quinto
// lugar", "you're third", "the third place") binds the same way and is
// written "P{key}" in place of the ordinal, its article and its place noun;
// one that binds nothing stays as it was said. Empty facts change nothing.
std::string ground_places(std::string_view text, const Facts& facts);

// The surnames the server's prompt uses as examples of rivals' names.
std::span<const std::string_view> prompt_example_surnames();

// Whether the line names an example surname (exact case, as a whole word)
// that no fact value holds, in a race whose facts name drivers at all
// (`rivals`, `class_ahead`, `driver_ahead` or `driver_behind` not blank).
bool names_prompt_example_driver(std::string_view line, const Facts& facts);

}  // namespace wendivalo::engine

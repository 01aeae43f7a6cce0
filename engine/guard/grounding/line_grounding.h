// The grounding of one server line: every number a fact backs is written as
// that fact's placeholder, so the value the driver hears is the live one when
// the line is finally said. Names whose digits are names ("LMP2", "Turn 10",
// car numbers) are held out of the way meanwhile.
//
//   facts {class_place: "3", gap_ahead: "1.4", classes: "LMP2"}:
//   ground_line_numbers("LMP2 car behind, P3, gap 1.4", facts, book)
//       -> "LMP2 car behind, P{class_place}, gap {gap_ahead}"
#pragma once

#include <string>
#include <string_view>

#include "engine/guard/text/phrase_book.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

struct DerivedFacts;

// In order: "{place}" read as "{class_place}" unless the line says "overall",
// "{fuel_laps}" as "{energy_laps}" for a car that counts energy only, the
// label texts masked, number forms normalised, spoken numbers, places and the
// other numbers grounded, the labels put back. Never fails.
std::string ground_line_numbers(std::string_view text, const Facts& facts, const PhraseBook& book);
// The same with what the rules derived from the facts already.
std::string ground_line_numbers(std::string_view text, const DerivedFacts& derived,
                                const PhraseBook& book);

// The token a label text stands as while the line is grounded: U+E000, the
// index in base 26 as the letters a to z, least significant first, U+E001.
//   0 -> "\uE000a\uE001", 26 -> "\uE000ab\uE001"
std::string label_mask_token(std::size_t index);

}  // namespace wendivalo::engine

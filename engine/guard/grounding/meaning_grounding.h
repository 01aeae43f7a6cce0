// Binding the digits of a radio line to the facts that back them, by what the
// number means: a number binds to a fact only when its clause names the
// fact's meaning (a word of it, its label, or a unit word that belongs to it
// alone) and the clause is about the fact's car. A bound number becomes its
// fact's placeholder, so the line carries the live value when it is said;
// any other number is left as it was written, for line rule 6 to reject.
//
//   ground_numbers_by_meaning("Gap is 1.4 seconds", {{"gap_ahead", "1.4"}}, en)
//       -> "Gap is {gap_ahead} seconds"
//   ground_numbers_by_meaning("Last lap 95.3 seconds", {{"last_lap", "1:35.3"}}, en)
//       -> "Last lap {last_lap}"
//   ground_numbers_by_meaning("Front tyres are 88 degrees", {{"water_c", "88"}}, en)
//       -> "Front tyres are 88 degrees"   (the water is no tyre)
//   seconds_as_lap_time("65.4") -> "1:05.4"
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/guard/grounding/meaning_tables.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

struct DerivedFacts;

// What an exact-value binding compares.
struct FactValueContext {
  const Facts& facts;
  std::string_view number;        // as written
  std::string_view seconds_text;  // the number followed by " seconds"
  bool label = false;             // a sector or turn label
};

// The fact's value is exactly the number or its seconds text; a label number
// binds only `sector_no` and `sector_gap_no`.
bool fact_value_equals_number(const FactValueContext& context, std::string_view key);

// The text begins with the word, byte for byte, and a word of one or two
// letters is not the start of a longer word ("c" fits "c," but not "cars").
bool text_starts_with_unit_word(std::string_view text, std::string_view word);

// The text, trailing blanks cut, ends with the whole word "turn", "corner" or
// "curva", in any letter case.
bool text_ends_with_turn_word(std::string_view text);

// A number of seconds from 60 to below 600, written with a point, as minutes
// and seconds with as many decimals: "95.30" -> "1:35.30"; "95" -> none.
std::optional<std::string> seconds_as_lap_time(std::string_view number);

// Each number of the line that a fact of the same meaning and car backs,
// written as that fact's placeholder. Numbers glued to a letter, a digit, "{"
// or "_" ("P2", "car2x") are never rewritten. A setting name before the
// number decides alone ("TC 4"); a sector or turn label binds only the sector
// numbers; a number within a meaning row's tolerance binds that row's fact;
// a whole number of seconds binds a gap kept with one decimal. Among the
// facts that fit, an exact value comes first, then a lap time's form, then
// the nearest within tolerance, then a whole gap; key order among equals.
std::string ground_numbers_by_meaning(std::string_view text, const Facts& facts,
                                      const PhraseBook& book);
// The same with what the rules derived from the facts already.
std::string ground_numbers_by_meaning(std::string_view text, const DerivedFacts& derived,
                                      const PhraseBook& book);

}  // namespace wendivalo::engine

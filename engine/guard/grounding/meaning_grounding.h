// Binding the digits of a radio line to the facts that back them, by what the
// number means: the unit word after it, the setting name before it and the
// words of its clause. A bound number becomes its fact's placeholder, so the
// line carries the live value when it is said; any other number is left as
// it was written.
//
//   ground_numbers_by_meaning("Gap is 1.4 seconds", {{"gap_ahead", "1.4"}}, en)
//       -> "Gap is {gap_ahead} seconds"
//   ground_numbers_by_meaning("Last lap 95.3 seconds", {{"last_lap", "1:35.3"}}, en)
//       -> "Last lap {last_lap}"
//   seconds_as_lap_time("65.4") -> "1:05.4"
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/guard/grounding/meaning_tables.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// What a meaning row is tested against.
struct MeaningRowContext {
  std::string_view rest;  // the text after the number, leading blanks cut, lower case
  bool brake = false;     // the line speaks of brakes
  bool tyre = false;      // the line speaks of tyres
  bool pressure = false;  // the line speaks of pressures (with w2.pressure_no_unit)
  const Facts& facts;
  double said = 0.0;  // the number as said
};

// The rest begins with one of the row's unit words, or else a flag names the
// row's kind (brake temperature, tyre temperature, pressure); and the row's
// fact reads as a number within the row's tolerance of the said value.
bool meaning_row_matches(const MeaningRowContext& context, const MeaningRow& row);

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

// Each number of the line that a fact of the same meaning backs, written as
// that fact's placeholder. Numbers glued to a letter, a digit, "{" or "_"
// ("P2", "car2x") are never rewritten. A place, a lap time said as the
// driver's or a rival's, and a count of laps left or done bind only to facts
// of that meaning; a number whose only matching fact means something else
// stays as written.
std::string ground_numbers_by_meaning(std::string_view text, const Facts& facts,
                                      const PhraseBook& book);

}  // namespace wendivalo::engine

// Small questions the guard's rules ask of a radio line again and again.
//
//   text_says_minutes("Faltam 2 minutos", "2")            -> true
//   text_says_minutes("12 minutes left", "2")             -> false (a digit before it)
//   text_has_place_token("You're P3.")                    -> true
//   text_has_decimal_number("gap 1.5s", '.')              -> true
//   first_decimal_number("P3, gap 1,5s", ',')             -> 1.5
//   text_names_driver_line("Souza is close", "Ana Souza") -> true
//   guard_strip_line_labels("Tyres: fronts hot.  Turn 4: brake later.", facts)
//       -> "Fronts hot. Turn 4, brake later."
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/records/facts.h"

namespace wendivalo::engine {

struct DerivedFacts;

// Whether the lower-cased text says `minutes` (compared as written), a blank
// and "minuto" or "minute" (either may go on: "minutos", "minutes"), with no
// ASCII digit right before it, so "2" is not found in "12 minutes".
bool text_says_minutes(std::string_view text, std::string_view minutes);

// Whether the text names a place: a capital "P" with no letter or digit
// (Unicode) before it, then ASCII digits, then the end or a character that is
// neither a letter nor a digit. "(P12)" and "P3." do; "SP3", "P3rd", "p3" do
// not.
bool text_has_place_token(std::string_view text);

// Whether a word of the text (cut at Unicode white space) is a decimal
// number written with `separator`, once trailing ",", ".", "!", "?" and "s"
// are cut from it: ASCII digits around exactly one separator with at least
// one digit after it (",5" is one). A lap time such as "1:23.4" is not.
bool text_has_decimal_number(std::string_view text, char separator);
// The first such word's value, the separator read as a decimal point.
std::optional<double> first_decimal_number(std::string_view text, char separator);

// Whether a "{" is left in the text: a placeholder that was not filled.
bool text_has_open_brace(std::string_view text);

// The line's sentences with their note headings reworded
// (claims_subject_words), the names of the `drivers` and `corners` facts
// counting as names, joined with single spaces, also when no sentence
// changed. A driver or corner name is each fact line and its last word,
// lower-cased, when at least two characters long.
std::string guard_strip_line_labels(std::string_view text, const Facts& facts);
std::string guard_strip_line_labels(std::string_view text, const DerivedFacts& derived);

// The key and a copy of its value, for the subjects of a queued line; nothing
// when the facts lack the key.
std::optional<std::pair<std::string, std::string>> fact_subject_entry(const Facts& facts,
                                                                      std::string_view key);

// Whether the text names the driver of one line of the `drivers` fact: it
// holds the whole line, or else the line's last word (case counts). A line
// without a word names nobody.
bool text_names_driver_line(std::string_view text, std::string_view driver_line);

// The line as it will be heard: its placeholders filled from the facts and its
// wording fixed for the language. A placeholder the facts cannot fill leaves
// the text exactly as given, placeholders and wording alike.
std::string guard_spoken_form(bool portuguese, std::string_view text, const Facts& facts);

}  // namespace wendivalo::engine

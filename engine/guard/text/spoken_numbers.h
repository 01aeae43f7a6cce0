// Whether a line says a number at all, in digits or in words of either radio
// language, and the small readers the grounding shares with it.
//
//   text_says_number("One more push, one lap at a time") -> false (idioms)
//   text_says_number("faltam duas voltas")               -> true
//   text_says_number("Dahl a um segundo e meio")          -> true
//   text_says_number("Você é terceiro, segura")           -> true  (a place)
//   text_says_number("uma boa volta, gaining  a lap")     -> false (an article, a rate)
//   number_word_value("catorze")                         -> 14
//   small_number_label_test("sectors 1 and 2", 14, "2") -> true  (a sector, not a value)
//   small_number_label_test("That's 2 laps", 7, "2")    -> false
//   text_says_overall("quarto no geral")                 -> true
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace wendivalo::engine {

// Whether the text says a number, once the idioms in which "one", "a", "um"
// or "uma" is no number ("no one", "one more", "one of them", "mais uma" ...)
// are gone from the lower-cased text: an ASCII digit; a number word of either
// language ("one", "tenth", "décimo" included) anywhere; "a", "an", "um" or
// "uma" before a unit ("a second", "an hour", "a lap", "um segundo", "uma
// volta"), but not "a" read as "per" after a unit or where a placeholder was
// taken out ("{fuel_lap_l} a lap"), nor "a second stop"; "half", "meio" or
// "meia" before a unit ("half a second", "meio segundo"); an ordinal said as a
// place ("é terceiro", "you're third", "third place"). A removal may join
// the pieces around it: "Someone more" loses "one more" and says no number.
bool text_says_number(std::string_view text);

// Whether a lower-case word is a unit after which "a" means "per" ("s",
// "litres", "percent", "once" ...: "0.3 s a lap").
bool is_per_unit_word(std::string_view lower_word);

// Whether a lower-case word after "a second" or "um segundo" makes "second"
// an ordinal ("a second stop", "um segundo jogo de pneus").
bool is_ordinal_second_before(std::string_view lower_word);

// The value of one number word, exact and case-sensitive ("Two" has none).
// English zero to twenty, the Portuguese words for 1 to 15 and 20 ("um" and
// "uma" included), and the tens of both; "hundred", "cem", "tenth" and
// "dezesseis" have none.
std::optional<int> number_word_value(std::string_view word);

// Whether the number "1", "2" or "3" starting at byte `at` is a sector label
// ("Sector 2", "S2", "s 2", "setores 1 e 2", "S1, S2 and 3") rather than a
// value. An "s" that ends a word after an apostrophe ("that's 2", "he's 2")
// is no sector. Any other number text is no label.
bool small_number_label_test(std::string_view text, std::size_t at, std::string_view number);

// Whether the text speaks of the overall order rather than the class: its
// lower case holds "overall" or "geral" anywhere.
bool text_says_overall(std::string_view text);

}  // namespace wendivalo::engine

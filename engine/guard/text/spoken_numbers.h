// Whether a line says a number at all, in digits or in words of either radio
// language, and the small readers the grounding shares with it.
//
//   text_says_number("One more push, one lap at a time") -> false (idioms)
//   text_says_number("faltam duas voltas")               -> true
//   number_word_value("catorze")                         -> 14
//   small_number_label_test("sectors 1 and 2", 14, "2") -> true  (a sector, not a value)
//   text_says_overall("quarto no geral")                 -> true
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace wendivalo::engine {

// An ASCII digit, or a number word of either language ("tenth" and
// "décimo" included, "um" not), once the English idioms in which "one" is no
// number ("no one", "one more", "one lap at a time" ...) are gone from the
// lower-cased text. A removal may join the pieces around it: "Someone
// more" loses "one more" and says no number.
bool text_says_number(std::string_view text);

// The value of one number word, exact and case-sensitive ("Two" has none).
// English zero to twenty, the Portuguese words for 2 to 15 and 20, and the
// tens of both; "hundred", "cem", "um", "tenth" and "dezesseis" have none.
std::optional<int> number_word_value(std::string_view word);

// Whether the number "1", "2" or "3" starting at byte `at` is a sector label
// ("Sector 2", "S2", "setores 1 e 2", "S1, S2 and 3") rather than a value.
// Any other number text is no label.
bool small_number_label_test(std::string_view text, std::size_t at, std::string_view number);

// Whether the text speaks of the overall order rather than the class: its
// lower case holds "overall" or "geral" anywhere.
bool text_says_overall(std::string_view text);

}  // namespace wendivalo::engine

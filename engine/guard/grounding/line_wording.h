// The last rewrite of a radio line before it is said: its placeholders are
// filled, and now its wording is fitted to the language of the book.
//
//   fix_line_wording("Diferença 1.5 seconds", kPhraseBookPortuguese) -> "Diferença 1,5 segundos"
//   fix_line_wording("Turns 3 and 4, 1 voltas", kPhraseBookPortuguese)
//                                                -> "Curvas 3 e 4, 1 volta"
//   fix_line_wording("Gap 1.5 seconds, P3.", kPhraseBookEnglish) -> unchanged
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/guard/text/phrase_book.h"

namespace wendivalo::engine {

// English words the language model leaves in Portuguese lines, replaced as
// written, in order.
std::span<const PhrasePair> pt_english_fixes();

// English racing terms in Portuguese lines, matched in any letter case on word
// bounds, in order: a longer phrase stands before the shorter one it holds.
std::span<const PhrasePair> pt_term_fixes();

// (plural, singular) of the units said after a number in Portuguese.
std::span<const PhrasePair> pt_singular_units();

// The line reworded for the book's language, in this order: the decimal
// separator between digits, the words for seconds, the book's wording fixes;
// for Portuguese, while "w2.pt_words" is on, English words, "corner N" and
// "turn N" (ranges "curvas 3 a 5", pairs "curvas 3 e 4") and racing terms;
// for Portuguese always "150 m" as "150 metros"; then for every line doubled
// commas, the singular after a whole "1" ("1 segundos" -> "1 segundo") and
// "falta" or "resta" agreeing with the laps or minutes after it ("Falta 5
// voltas" -> "Faltam 5 voltas", "faltam 1 volta" -> "falta 1 volta"). Never
// fails.
std::string fix_line_wording(std::string_view line, const PhraseBook& book);

}  // namespace wendivalo::engine

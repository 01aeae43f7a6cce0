// Whether a line is in the other language: it holds two or more words of the
// book's foreign-word list. Placeholders are not words of the line.
//
//   guard_count_foreign_words(kPhraseBookEnglish, "Box now, você tá bem") -> true
//   guard_count_foreign_words(kPhraseBookEnglish, "{você} {tá}")         -> false
#pragma once

#include <string_view>

#include "engine/guard/text/phrase_book.h"

namespace wendivalo::engine {

// Each word of the line (a run of letters, lower-cased) counts once when the
// list holds it, however often the list does.
bool guard_count_foreign_words(const PhraseBook& book, std::string_view line);

}  // namespace wendivalo::engine

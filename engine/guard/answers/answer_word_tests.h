// Small word tests on the server's answer to a driver's question: whether a
// text says nothing but yes or no, nothing but an acknowledgement, merely says
// the question back, or still holds an English word in a Portuguese answer.
//
//   guard_answer_is_bare_yes_no("Sim, ainda não.")              -> true
//   guard_answer_is_bare_yes_no("Yes, 3 laps.")                 -> false ("laps")
//   guard_answer_is_bare_ack("Roger and copy")                  -> false ("and")
//   guard_answer_echoes_question("What's my gap?", "what's my gap") -> true
//   guard_answer_has_english_word("Push agora", {}, kPhraseBookPortuguese) -> true
#pragma once

#include <string_view>

#include "engine/guard/text/phrase_book.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// At least one letter word, and every one is yes, no, not yet or still (in
// either language). Digits form no word.
bool guard_answer_is_bare_yes_no(std::string_view text);

// One or two letter words, each an acknowledgement ("copy", "got it", "ok").
bool guard_answer_is_bare_ack(std::string_view text);

// The question has three or more words of letters and digits, and the
// sentence has exactly the same words in the same order, case ignored.
bool guard_answer_echoes_question(std::string_view sentence, std::string_view question);

// With placeholders, the race's drivers and corners and the penalty kinds
// taken out, the text still holds a word of the book's foreign list or one of
// the English radio words a Portuguese answer must not keep.
bool guard_answer_has_english_word(std::string_view text, const Facts& facts,
                                   const PhraseBook& book);

}  // namespace wendivalo::engine

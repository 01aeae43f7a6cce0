// Traffic is the spotter's: lines about letting cars by, blue flags or cars
// of another class are his, and a call to yield to a class rival is wrong.
//
//   my_class a GT3 key:
//   claims_let_by_check("Watch the LMP2 behind", facts, book)  -> true
//   claims_let_by_check("the hypercar is close", facts, book)  -> false
//   claims_yield_to_class_rival("Give way to Brandt", "Kai Brandt", book) -> true
#pragma once

#include <string_view>

#include "engine/guard/text/phrase_book.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// Whether the text talks about traffic: a let-by or blue-flag phrase (the
// English ones in either language), or a class other than ours named as a
// class ("LMP2", "Hypercar", a "#7" whose `car_classes` row is another class).
bool claims_let_by_check(std::string_view text, const Facts& facts, const PhraseBook& phrases);

// Whether the text holds a let-by phrase and a word of three characters or
// more of one of the `rivals` lines (plain substring, any case).
bool claims_yield_to_class_rival(std::string_view text, std::string_view rivals,
                                 const PhraseBook& phrases);

}  // namespace wendivalo::engine

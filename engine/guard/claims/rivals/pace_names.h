// Our lap times and pace comparisons held to the facts: the last lap is not
// called the best when they differ, a lap report quotes the last lap, the best
// lap is not called the last, and "quicker"/"slower" runs the way the laps say.
//
//   best_lap 1:32.30, class_bests "Ivo Varnell\t92.32":
//   claims_pace_names_check("you're quicker than Varnell", facts, en)
//       -> "rejected: pace comparison is backwards"  (0.02 s is no margin)
//   claims_best_lap_answer("you're quicker than Varnell", facts, false)
//       -> "Yes, your best is 0.0 quicker than Varnell's."
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/guard/text/phrase_book.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

struct DerivedFacts;

// The rejection reason for a line or sentence with its placeholders unfilled,
// or nothing when its lap and pace naming is backed. A fact that is missing
// or does not read never rejects.
std::optional<std::string_view> claims_pace_names_check(std::string_view text, const Facts& facts,
                                                        const PhraseBook& phrases);
std::optional<std::string_view> claims_pace_names_check(std::string_view text,
                                                        const DerivedFacts& derived,
                                                        const PhraseBook& phrases);

// The sentence said instead of a rejected one: whether our best lap beats the
// class rival the text names, and by how much. Nothing without our best lap
// or a named rival.
std::optional<std::string> claims_best_lap_answer(std::string_view text, const Facts& facts,
                                                  bool portuguese);

// Whether, for some "{key}" in the lower-cased text, the part since the last
// comma or full stop before it holds `word`.
bool claims_clause_word_before(std::string_view lower, std::string_view word, std::string_view key);

}  // namespace wendivalo::engine

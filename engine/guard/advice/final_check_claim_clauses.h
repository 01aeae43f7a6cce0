// Clause cuts the final check makes on what a line claims just before it is
// said: the time left said again within a minute, and attack calls with no
// sign that the gap to the car ahead closes. Each returns the text byte for
// byte when no clause went, and empty when none is left; the final check
// decides what an empty result means and logs.
//
//   advice_cut_time_left_clauses("10 minutes left, push.", en, true, "10")  -> "Push."
//   trend_ahead "opening":
//   advice_cut_attack_clauses("Attack him, fuel fine.", en, "opening", facts)  -> "Fuel fine."
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/guard/text/phrase_book.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// The clauses that hold "{time_left_min}", or, with `literal_minutes`
// (s3.time_left_literal) and a minutes text, say that many minutes in digits
// (text_says_minutes), taken out.
std::string advice_cut_time_left_clauses(std::string_view text, const PhraseBook& book,
                                         bool literal_minutes,
                                         std::optional<std::string_view> time_left_min);

// The attack clauses with no evidence (advice_attack_without_evidence: the
// gap opening, or with no live trend no passing spot named) taken out.
std::string advice_cut_attack_clauses(std::string_view text, const PhraseBook& book,
                                      std::optional<std::string_view> trend_ahead,
                                      const Facts& facts);

}  // namespace wendivalo::engine

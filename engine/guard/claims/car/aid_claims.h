// Claims about the car's aids and the driver's braking that no fact backs:
// how an aid works, a cause for the pace, a setting change in a fight, and
// later braking on a wet track. Each answers true when its piece must go.
//
//   claims_aid_mechanism_words("it lets the car rotate", "Traction control is set well; ...")
//     -> true
//   claims_cause_words("the pace is there by {best_delta}")         -> false
//   claims_tc_change_in_fight("one click more TC", {{"gap_ahead", "1.4"}}) -> true
//   claims_brake_later_wet("brake later into the hairpin", {{"wet_corner", "..."}}) -> true
#pragma once

#include <string_view>

#include "engine/records/facts.h"

namespace wendivalo::engine {

// The context (the whole line or answer) names TC, ABS or bias, and the
// clause explains how it works ("holds", "lets the", "segura" ...).
bool claims_aid_mechanism_words(std::string_view clause, std::string_view context);
// The same over the two texts already lower-cased (base::to_lower).
bool claims_lower_aid_mechanism_words(std::string_view clause_lower,
                                      std::string_view context_lower);

// The clause blames traffic, or says the pace is there with no number or
// placeholder behind it.
bool claims_cause_words(std::string_view clause);
bool claims_lower_cause_words(std::string_view clause_lower);  // lower-cased already
// Of a plain ASCII line lowered (so that each clause lowered is a piece of
// it): false only when no clause can hold claims_lower_aid_mechanism_words
// with the line as context, nor claims_lower_cause_words.
bool claims_lower_line_may_explain(std::string_view ascii_line_lower);

// The sentence asks for a click of TC, ABS or bias while a rival is within
// 1.5 s. Reads `sk.traction_help`.
bool claims_tc_change_in_fight(std::string_view sentence, const Facts& facts);
// The same for a sentence already lower-cased (base::to_lower).
bool claims_lower_tc_change_in_fight(std::string_view lower, const Facts& facts);

// The sentence tells the driver to brake later while a corner is wet.
bool claims_brake_later_wet(std::string_view sentence, const Facts& facts);

}  // namespace wendivalo::engine

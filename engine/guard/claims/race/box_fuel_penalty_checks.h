// The strategy claims of a radio line held to the facts: a box or stay-out
// call needs a reason the facts carry for what the sentence speaks of, a word
// on the fuel or energy must match the fuel verdicts, and a penalty said to
// be served or still owed must match the game's count.
//
// Each check takes one clause lower-cased with its byte positions kept and
// gives what becomes of it. The box and fuel checks keep every clause outside
// a race; the penalty check keeps every clause while "pe.penalty_claims" is off.
//
//   facts {"session_kind": "race", "fuel_state": "short"}
//   check_box_claim("stay out", context, {"fuel"}, false) -> ClaimCut{box_or_stay_out}
//   facts {"penalties": "0"}
//   check_penalty_claim("penalty served", context)        -> ClaimKeep
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/guard/claims/claim_check_result.h"
#include "engine/guard/claims/claim_context.h"

namespace wendivalo::engine {

// Whole words that make a fuel statement conditional.
std::span<const std::string_view> fuel_hedge_words();
// "Only one lap of fuel" in both languages, matched at word bounds.
std::span<const std::string_view> one_lap_fuel_phrases();
// Things other than fuel a driver may be told to save (whole words).
std::span<const std::string_view> save_subject_words();
// A penalty served, and a penalty still owed, both languages, word-bounded.
std::span<const std::string_view> penalty_served_phrases();
std::span<const std::string_view> penalty_owed_phrases();

// A call to box or to stay out. `topics` are the topic names the sentence
// touches ("damage", "fuel", "flat", "penalty", "strategy", "weather");
// `is_answer` when the line answers the driver's question.
ClaimCheckOutcome check_box_claim(std::string_view clause_lower, const ClaimContext& context,
                                  std::span<const std::string_view> topics, bool is_answer);

// check_box_claim in two steps, so that the topics are read only for a clause
// that calls: what kind of call the clause makes (none when check_box_claim
// keeps it whatever the topics), then the call judged.
enum class BoxClaimCall : std::uint8_t { none, box, stay_out };
BoxClaimCall box_claim_call(std::string_view clause_lower, const ClaimContext& context);
ClaimCheckOutcome check_box_claim_call(BoxClaimCall call, std::string_view clause_lower,
                                       const ClaimContext& context,
                                       std::span<const std::string_view> topics, bool is_answer);

// A word on the fuel or energy state. A fuel word may come from the short
// clause before it in the sentence ("Fuel, it's tight"), lower-cased.
ClaimCheckOutcome check_fuel_claim(std::string_view clause_lower, const ClaimContext& context,
                                   std::string_view previous_short_clause);

// A penalty said to be served or still owed, held to `penalties`.
ClaimCheckOutcome check_penalty_claim(std::string_view clause_lower, const ClaimContext& context);

}  // namespace wendivalo::engine

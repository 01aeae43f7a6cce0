// Claims about the driver's own car, held to the facts in every session: the
// temperature of the tyres and the state of the car. A general tyre claim the
// facts contradict is reworded to what they say rather than cut.
//
//   facts tyre_band "window"
//   check_tyre_claim("Tyres are cold", ...)   -> rewrite (tyre_claim, "Tyres are in the window")
//   facts fl_tyre_band "window"
//   check_tyre_claim("Front left is cold", ...) -> cut (tyre_claim)
//   facts dents_now "1"
//   check_car_state_claim("no damage", ...)     -> cut (car_state)
#pragma once

#include <array>
#include <string_view>

#include "engine/guard/claims/claim_check_result.h"
#include "engine/guard/claims/claim_context.h"

namespace wendivalo::engine {

// Whole words that make a car-state clause hypothetical ("if any damage").
inline constexpr std::array<std::string_view, 6> car_state_hedge_words = {
    "se", "if", "any", "caso", "unless", "qualquer"};

// Whole words that make a car-state clause speak of fresh damage only ("no
// new damage"), which the standing damage facts cannot judge.
inline constexpr std::array<std::string_view, 14> car_state_new_words = {
    "new",   "novo",  "nova",    "mais",     "more",      "novos",     "novas",
    "extra", "outro", "further", "detected", "detectado", "adicional", "additional"};

// `clause_lower` is the clause through lowercase_same_length.
ClaimCheckOutcome check_tyre_claim(std::string_view clause, std::string_view clause_lower,
                                   const ClaimContext& context, bool portuguese);

ClaimCheckOutcome check_car_state_claim(std::string_view clause_lower, const ClaimContext& context);

}  // namespace wendivalo::engine

// Three more claims of a radio line held to the facts: a call to attack or
// defend needs that car within range or in reach; a best-lap comparison must
// match the two best laps in sign and size; a place or a lap count said in
// words must match the place and laps-left facts.
//
// The fight and count checks keep every clause outside a race, and the fight
// check also while "pe.fight_range" is off; the best-lap check runs in every
// session. Clauses come lower-cased with their byte positions kept.
//
//   facts {"session_kind": "race", "class_place": "3"}
//   check_count_claim("you're third", "you're third", context)  -> ClaimKeep
//   check_count_claim("you're fourth", "you're fourth", context) -> ClaimCut{count_in_words}
#pragma once

#include <span>
#include <string_view>

#include "engine/guard/claims/claim_check_result.h"
#include "engine/guard/claims/claim_context.h"

namespace wendivalo::engine {

// Box talk beyond the box calls of the claim book, per language; looked for
// anywhere in the fully lower-cased clause.
std::span<const std::string_view> box_now_texts(bool portuguese);
// Whole words that make a count conditional.
std::span<const std::string_view> count_hedge_words();
// A word before an ordinal that makes it our place ("you're third").
std::span<const std::string_view> place_lead_words();
// Nouns of a place ("third place").
std::span<const std::string_view> place_nouns();
// A word before an ordinal and a place noun that makes it someone else's
// place ("ahead of third place").
std::span<const std::string_view> place_not_lead_words();
// The words that may follow an ordinal read as a place.
std::span<const std::string_view> place_next_words();
// A sentence with one of these words counts tyre or fuel life, not laps left.
std::span<const std::string_view> tyre_fuel_life_words();
// Words after a lap count that make it the laps to the end ("to go").
std::span<const std::string_view> until_end_words();

// An attack or defend call. `clause` is the clause as written.
ClaimCheckOutcome check_fight_claim(std::string_view clause, std::string_view clause_lower,
                                    const ClaimContext& context);

// A comparison of our best lap with a rival's; the rival is the one the
// clause names, else `remembered_rival` (the last one named in the line, or
// null).
ClaimCheckOutcome check_best_lap_claim(std::string_view clause_lower, const ClaimContext& context,
                                       const ClaimRival* remembered_rival);

// A place or a number of laps left said in words; `sentence_lower` is the
// clause's whole sentence, lower-cased.
ClaimCheckOutcome check_count_claim(std::string_view clause_lower, std::string_view sentence_lower,
                                    const ClaimContext& context);

}  // namespace wendivalo::engine

// Claims about the cars around the driver, held to the facts in a race: that
// a rival can or cannot be caught, and which way a gap is moving. After an
// unbacked "out of reach" goes, the real gap to that rival may take its place.
//
//   facts reach_ahead "reachable", driver_ahead "Nils Orwen", gap_ahead "1.43"
//   check_reach_claim("He's out of reach", ...) -> hold_reach (Orwen)
//   reach_follow_up(kept, Orwen, ...)           -> kept + "Orwen 1.4 ahead"
//   facts trend_behind "opening", remembered rival the car behind
//   check_trend_claim("he's closing", ...)      -> rewrite (trend_claim, "")
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/claims/claim_check_result.h"
#include "engine/guard/claims/claim_context.h"

namespace wendivalo::engine {

// What, right after a "can catch" phrase, makes it say when or where rather
// than whether (byte prefixes of the rest of the clause).
inline constexpr std::array<std::string_view, 12> reach_time_leads = {
    "na ",    "no ", "em ",   "nas ", "nos ",    "antes",
    "depois", "at ", "into ", "on ",  "before ", "after "};

// Words that say nothing once a trend phrase is cut out of a clause.
inline constexpr std::array<std::string_view, 14> trend_filler_words = {
    "e", "ta", "is", "tá", "ele", "ela", "and", "mas", "but", "vem", "vai", "he's", "it's", "está"};

// `clause_lower` is the clause through lowercase_same_length. The remembered
// rival is the last one an earlier clause of the line named, or null.
ClaimCheckOutcome check_reach_claim(std::string_view clause, std::string_view clause_lower,
                                    const ClaimContext& context,
                                    const ClaimRival* remembered_rival);

ClaimCheckOutcome check_trend_claim(std::string_view clause, std::string_view clause_lower,
                                    const ClaimContext& context,
                                    const ClaimRival* remembered_rival);

// Puts the gap to the held rival at the end of a sentence whose "out of
// reach" was cut ("Orwen 1.4 ahead"), unless the sentence already says a
// number, the gap is moving (another line says it), the gap is unknown or the
// line may not grow. Bare yes/no clauses go either way.
void reach_follow_up(std::vector<std::string>& kept_clauses, const ClaimRival& held_rival,
                     const ClaimContext& context, bool may_add_gap_clause);

}  // namespace wendivalo::engine

// The claim step of the final line check: every clause of a radio line is
// held to fresh facts by ten claim checks (reach, gap trend, tyres, box or
// stay out, the car's state, fuel, attack or defend, penalty, best laps,
// counts in words). A clause whose claim the facts do not back is cut, or
// loses the claim; each failure records a reason. Questions are never
// checked. A line whose claims all hold comes back byte for byte.
//
//   facts {"session_kind": "race", "driver_ahead": "Nils Orwen",
//          "reach_ahead": "reachable", "gap_ahead": "1.43"}
//   guard_check_claims("Orwen is out of reach, but keep pushing!", facts, false, false, true)
//       -> {"Keep pushing, Orwen 1.4 ahead!", {reach_claim}}
#pragma once

#include <string_view>

#include "engine/guard/claims/claim_check_result.h"
#include "engine/guard/claims/claim_context.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// `text` is the line as it will be said, placeholders filled. `is_answer`
// when it answers the driver's question; `may_add_gap_clause` lets a cut
// "out of reach" be replaced by the real gap to that rival.
ClaimCheckResult guard_check_claims(std::string_view text, const Facts& facts, bool portuguese,
                                    bool is_answer, bool may_add_gap_clause);
// The same with the claim context of the facts and language already built.
ClaimCheckResult guard_check_claims(std::string_view text, const ClaimContext& context,
                                    bool is_answer, bool may_add_gap_clause);

// The texts the final line check logs for the first reason: the cut text
// when something of the line is left, the drop text when nothing is.
std::string_view claim_reason_cut_text(ClaimReason reason);
std::string_view claim_reason_drop_text(ClaimReason reason);

}  // namespace wendivalo::engine

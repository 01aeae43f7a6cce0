// What a claim check says of one clause of a radio line, and what checking
// the whole line gives: the rebuilt text and why each claim was cut.
//
//   check_penalty_claim("penalty served", context) -> ClaimCut{penalty_claim}
//   ClaimCheckResult{"Keep pushing!", {ClaimReason::reach_claim}}
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/guard/claims/claim_context.h"

namespace wendivalo::engine {

// Why a claim was cut; the first one picks the logged text. Not the numbers
// of the claim kinds: the two lists are independent.
enum class ClaimReason : std::uint8_t {
  reach_claim = 0,
  trend_claim = 1,
  tyre_claim = 2,
  box_or_stay_out = 3,
  car_state = 4,
  fuel_claim = 5,
  count_in_words = 6,
  fight_call = 7,
  penalty_claim = 8,
  best_lap_comparison = 9,
};

// The clause holds no claim of the check's family, or the facts back it.
struct ClaimKeep {};

// The clause goes.
struct ClaimCut {
  ClaimReason reason;
};

// The claim goes and the rest of the clause stays; a text that trims to
// nothing cuts the clause.
struct ClaimRewrite {
  ClaimReason reason;
  std::string new_text;
};

// A reach claim cut whose rival the sentence keeps for a follow-up.
struct ClaimHoldReach {
  ClaimRival rival;
};

using ClaimCheckOutcome = std::variant<ClaimKeep, ClaimCut, ClaimRewrite, ClaimHoldReach>;

struct ClaimCheckResult {
  std::string text;                  // unchanged when no claim failed; may be empty
  std::vector<ClaimReason> reasons;  // in the order the claims failed
};

}  // namespace wendivalo::engine

// What the claim checks of a line give: for one clause, whether it stays, goes
// or loses its claim; for the whole line, the rebuilt text and why it changed.
//
//   ClaimCheckOutcome outcome = ClaimCut{ClaimReason::trend_claim};
//   std::get_if<ClaimRewrite>(&outcome) -> nullptr
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/guard/claims/claim_context.h"

namespace wendivalo::engine {

// Why a claim was cut. Its own numbering: the final line check indexes its
// cut and drop texts with it.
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
struct ClaimKeep {
  bool operator==(const ClaimKeep&) const = default;
};

// The clause goes.
struct ClaimCut {
  ClaimReason reason = ClaimReason::reach_claim;
  bool operator==(const ClaimCut&) const = default;
};

// The claim goes and the rest of the clause stays; a blank `new_text` cuts the
// whole clause.
struct ClaimRewrite {
  ClaimReason reason = ClaimReason::reach_claim;
  std::string new_text;
  bool operator==(const ClaimRewrite&) const = default;
};

// An unbacked "out of reach": the clause goes like a cut, and the rival is
// held so the real gap to him may be said instead.
struct ClaimHoldReach {
  ClaimRival rival;
};

using ClaimCheckOutcome = std::variant<ClaimKeep, ClaimCut, ClaimRewrite, ClaimHoldReach>;

// The line after its claims were held to the facts; no reasons means the text
// is the line unchanged.
struct ClaimCheckResult {
  std::string text;
  std::vector<ClaimReason> reasons;
};

}  // namespace wendivalo::engine

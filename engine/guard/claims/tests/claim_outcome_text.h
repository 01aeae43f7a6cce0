// A claim check's outcome as a short text for table tests: "keep", "cut 3",
// "rewrite 2: the new text", "hold Nils Orwen".
#pragma once

#include <string>
#include <variant>

#include "engine/guard/claims/claim_check_result.h"

namespace wendivalo::engine {

inline std::string outcome_text(const ClaimCheckOutcome& outcome) {
  const auto reason = [](ClaimReason r) { return std::to_string(static_cast<int>(r)); };
  if (std::holds_alternative<ClaimKeep>(outcome)) return "keep";
  if (const auto* cut = std::get_if<ClaimCut>(&outcome)) return "cut " + reason(cut->reason);
  if (const auto* rewrite = std::get_if<ClaimRewrite>(&outcome))
    return "rewrite " + reason(rewrite->reason) + ": " + rewrite->new_text;
  return "hold " + std::get<ClaimHoldReach>(outcome).rival.name;
}

}  // namespace wendivalo::engine

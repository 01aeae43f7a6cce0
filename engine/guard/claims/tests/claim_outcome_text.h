// A claim check's outcome as one short text, so a table row can say what it
// expects: "keep", "cut 2", "rewrite 1: Tyres are in the window", "hold Orwen".
#pragma once

#include <string>
#include <variant>

#include "engine/guard/claims/claim_check_result.h"

namespace wendivalo::engine {

inline std::string claim_outcome_text(const ClaimCheckOutcome& outcome) {
  if (std::holds_alternative<ClaimKeep>(outcome)) return "keep";
  if (const auto* cut = std::get_if<ClaimCut>(&outcome))
    return "cut " + std::to_string(static_cast<int>(cut->reason));
  if (const auto* rewrite = std::get_if<ClaimRewrite>(&outcome))
    return "rewrite " + std::to_string(static_cast<int>(rewrite->reason)) + ": " +
           rewrite->new_text;
  return "hold " + std::get<ClaimHoldReach>(outcome).rival.name;
}

}  // namespace wendivalo::engine

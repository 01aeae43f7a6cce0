// What a line that reaches the final check says about the cars around the
// driver: its gap claims and the rival of each, the words of its claim kinds,
// the events that end its car-fine claim, and how it would read without its
// gap clauses. The report travels with the released line.
//
//   facts {"driver_ahead": "Ana Souza"}:
//   line_claim_report("Gap 1.2 ahead, keep pushing.", facts, false, {K::gap})
//       -> gap_claims {{"Souza", "1.2", "ahead"}}, kinds {"gap"},
//          without_gaps "Keep pushing."
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/claims/claim_context.h"
#include "engine/guard/claims/claim_kinds.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

struct GapClaim {
  std::string rival;   // the surname named in its clause, else the side's driver; may be empty
  std::string number;  // as written
  std::string side;    // "ahead" or "behind"

  bool operator==(const GapClaim&) const = default;
};

struct LineClaimReport {
  std::vector<GapClaim> gap_claims;          // in the order of the line's clauses
  std::vector<std::string> kinds;            // the kinds passed in, by name, in order
  std::vector<std::string> car_fine_events;  // "damage", "pit" with a car_fine kind
  std::optional<std::string> without_gaps;   // the line with its gap clauses cut and repaired

  bool operator==(const LineClaimReport&) const = default;
};

LineClaimReport line_claim_report(std::string_view line, const Facts& facts, bool portuguese,
                                  std::span<const LineClaimKind> kinds);
// The same with the claim context of the facts and language already built.
LineClaimReport line_claim_report(std::string_view line, const ClaimContext& context,
                                  std::span<const LineClaimKind> kinds);

// For each line of the `drivers` fact, its last white-space word when that
// has at least two characters; views into `drivers`.
std::vector<std::string_view> drivers_fact_surnames(std::string_view drivers);

}  // namespace wendivalo::engine

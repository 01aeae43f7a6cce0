// After clauses were cut out of a line, the sentences left may no longer
// stand on their own: "He is closing." once the gap that named him went, a
// bare "1.5 seconds.", a box call whose reason was cut. This walks what is
// left and drops those sentences.
//
//   before "Silva is 1.2 ahead. He is closing."  after "He is closing."
//       -> {"", {"He is closing."}}   (no car is named any more)
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/claims/claim_context.h"
#include "engine/guard/text/piece_check.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

struct RepairedText {
  std::string text;                  // the kept sentences joined by one blank
  std::vector<std::string> dropped;  // in order

  bool operator==(const RepairedText&) const = default;
};

// `after` is `before` with clauses cut. Only sentences that changed, or that
// follow a sentence that changed or went, are judged. `topic_still_heard` is
// asked about the topics ("damage", "fuel", "flat", "penalty", "strategy",
// "weather") a bare advice call lost in the cut: the first no drops the call.
RepairedText repair_after_cut(std::string_view before, std::string_view after, const Facts& facts,
                              bool portuguese, PieceCheck topic_still_heard);
// The same with the claim context of the facts and language already built.
RepairedText repair_after_cut(std::string_view before, std::string_view after,
                              const ClaimContext& context, PieceCheck topic_still_heard);

}  // namespace wendivalo::engine

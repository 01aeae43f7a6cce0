// After a cut, a sentence left with "{corner_loss}" or "{corner_delta}" but
// no corner of its own would state a time loss without saying where: it goes
// too, as long as the line before the cut tied such a sentence to a corner.
//
//   claims_corner_loss_sentences("At Moinho you lose {corner_loss}. You gain {corner_delta}
//   there.",
//                                "You gain {corner_delta} there.", facts)  -> ""
#pragma once

#include <string>
#include <string_view>

#include "engine/records/facts.h"

namespace wendivalo::engine {

// The cut line without its loss sentences that name no corner of the
// corner-fix list; the cut line unchanged when the line before the cut had
// no loss sentence naming a corner or the list is empty.
std::string claims_corner_loss_sentences(std::string_view before_cut, std::string_view after_cut,
                                         const Facts& facts);

}  // namespace wendivalo::engine

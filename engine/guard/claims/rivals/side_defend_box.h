// Sentence checks that hold a line's race situation to the facts: the car
// ahead or behind put on its real side, no defend call against traffic or
// outside a race, and no box call in practice without a reason. Each is true
// when the text is wrong, and false for every text with its switch off.
//
//   facts: driver_ahead "Kai Brandt", driver_behind "Lee Jonas"
//   claims_named_side_check("Jonas is 2.4 ahead", facts)                  -> true
//   claims_box_in_practice("Box, box", {{"session_kind", "practice"}})     -> true
#pragma once

#include <string_view>

#include "engine/records/facts.h"

namespace wendivalo::engine {

// A piece of the text names the car behind as ahead, or the car ahead as
// behind. `text` is a sentence or a whole line.
bool claims_named_side_check(std::string_view text, const Facts& facts);
// The same for a text already lower-cased (base::to_lower).
bool claims_lower_named_side_check(std::string_view lower, const Facts& facts);
// False only when no piece of the line can fail claims_lower_named_side_check:
// the switch is off, the two cars' names are missing or the same, or a plain
// ASCII line names neither car.
bool claims_line_may_name_side(std::string_view line, const Facts& facts);

// A defend call against a lapping car or a faster class, or any defend call
// outside a race. `portuguese` picks the defend words.
bool claims_defend_against_traffic(std::string_view sentence, const Facts& facts, bool portuguese);
bool claims_lower_defend_against_traffic(std::string_view lower, const Facts& facts,
                                         bool portuguese);  // lower-cased already

// A box call outside a race with no reason for it in the facts.
bool claims_box_in_practice(std::string_view sentence, const Facts& facts);

}  // namespace wendivalo::engine

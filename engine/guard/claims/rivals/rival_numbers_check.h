// Holding the numbers an answer says of a rival to that rival's own numbers.
// A number found to be his comes back hidden (its digits as marks) so the
// later grounding does not judge it again as the driver's own; a lap time
// that is only his best lap, said without a best word, gets the best mark
// in front of it.
//
//   Kessick's row: gap 1.4, best lap 91.92, last lap 92.80
//   claims_rival_numbers_check("Kessick is 1.4 back", "", facts)
//       -> "Kessick is \uE001.\uE004 back"
//   claims_rival_numbers_check("Kessick is 2.5 back", "", facts)  -> nothing
//   claims_rival_numbers_check("Kessick did 1:31.9", "", facts)
//       -> "Kessick did \uE00B\uE001:\uE003\uE001.\uE009" (said "best 1:31.9")
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/records/facts.h"

namespace wendivalo::engine {

// The mark that stands for the word for best in front of a hidden lap time;
// the answer guard says the word there.
inline constexpr std::string_view kBestMark = "\uE00B";

// The sentence with the rivals' own numbers hidden, or nothing when it ties a
// number to a rival (by name, class label, leader word, "P" place or ordinal,
// or through the question) that is none of his. Without `field_gaps` the
// sentence comes back as it is.
std::optional<std::string> claims_rival_numbers_check(std::string_view sentence,
                                                      std::string_view question,
                                                      const Facts& facts);

}  // namespace wendivalo::engine

// Holding a line's gap-trend words ("closing", "he's pulling away", "tá
// chegando nele") to the live trend of the gap to the car ahead and behind
// (`trend_ahead`, `trend_behind`). A phrase naming the wrong trend becomes the
// live one, a phrase about a car with no live trend is cut (while
// sk.trend_unknown is on), and a phrase ending its clause may become the one
// plain form for its car ("you're catching him" rather than "he's closing").
// It reads the line before its placeholders are filled, so "{driver_ahead}"
// and "{gap_ahead}" stand beside plain names and numbers.
//
// s3.trend_grammar keeps a corrected clause whole (the subject and verb go
// with the phrase: "Quorvel is pulling away" -> "Quorvel, gap steady");
// w2.trend_words joins a gap word in front to the phrase ("the gap's
// closing") and says the Portuguese car behind dropping back as the gap
// opening.
//
//   trend_ahead "opening", drivers "Ana Quorvel", driver_ahead "Ana Quorvel":
//   guard_trend_words_check(state, t, "Gap 1.5, Quorvel closing now.", facts)
//       -> "Gap 1.5, Quorvel, gap opening."   (one log entry)
#pragma once

#include <string>
#include <string_view>

#include "engine/guard/review/guard_state.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

struct DerivedFacts;

inline constexpr std::string_view kTrendWordCut = "trend word cut: no live trend for this car";
inline constexpr std::string_view kTrendWordCorrected = "trend word corrected to the live trend";

// A new text; every change appends one entry to the state's log with the
// whole input text. The state's language picks the phrase book. The first
// clause kept loses its leading white space and starts with a capital.
std::string guard_trend_words_check(GuardState& state, double now_s, std::string_view text,
                                    const Facts& facts);
std::string guard_trend_words_check(GuardState& state, double now_s, std::string_view text,
                                    const DerivedFacts& derived);

}  // namespace wendivalo::engine

// The two checks the final line check runs on a line just before it is said.
//
// The phase rules (nr.phase_rules) keep low-value talk out at the wrong
// moment: a gap under a full-course yellow (not on the restart's last lap),
// a lap time while the car stands in the pit lane in a race, and praise for
// a move while a car sits within a second behind (unless that car is the one
// the line's own place-gain call says was passed). Offending clauses go, the
// rest stays, and a line left with nothing is dropped. The three rules are
// those of advice_phase_rules(), run in its order.
//
// The driver-stays check (s3.driver_stays, fact `box_for_repair_only`) tells
// whether a line's box call for a repair must go: the driver said he stays
// out with this very damage, or this damage already had its box call and the
// car has not been in the pit lane since.
//
//   yellow, "Quorvel is 1.2 ahead, stay patient" -> "Stay patient."
//                                                   ("gap cut: under the yellow")
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/guard/review/guard_state.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// The text to say, possibly cut, or nothing when the line is dropped. An
// answer, or any line while nr.phase_rules is off, comes back unchanged.
// Every cut and drop is logged with the line's text as the rule received it.
// `phase` is the snapshot's session phase; `line` is the queued line the
// text comes from, null when there is none.
std::optional<std::string> guard_phase_rules(GuardState& state, double now_s, std::string text,
                                             std::string_view kind, std::string_view phase,
                                             const Facts& facts, const PhraseBook& book,
                                             const QueuedLine* line);

// True when the line's first unconditional box call must go. The caller takes
// the box sentences out and logs it.
bool guard_driver_stays_check(const GuardState& state, std::string_view text, const Facts& facts,
                              const PhraseBook& book);

}  // namespace wendivalo::engine

// Admission of the server's lines: each line of a decision is held to the
// line rules and either dropped with a logged reason or queued as a "brain"
// line; the brain lines already waiting are replaced, cut to their check on
// the driver, or kept; the candidates the server chose not to say are settled.
// Nothing here speaks: the queue review picks what is said.
//
//   guard_admit_lines(state, now, asked_t, decision.say, decision.drop, facts);
#pragma once

#include <span>
#include <string>

#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/line_rule_run.h"
#include "engine/guard/review/queued_line.h"
#include "engine/guard/text/derived_facts.h"
#include "engine/records/brain_line.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// `asked_t`: when the server was asked for this decision (now when nothing
// was pending). The decision comes as its lines and its drop keys. The
// field's parts of the facts come from the state's store (derived_kept).
void guard_admit_lines(GuardState& state, double now_s, double asked_t,
                       std::span<const BrainLine> say, std::span<const std::string> drop,
                       const Facts& facts);
// The same over facts whose derived parts a caller keeps for what it does
// next with the same facts (a final check in the same moment).
void guard_admit_lines(GuardState& state, double now_s, double asked_t,
                       std::span<const BrainLine> say, std::span<const std::string> drop,
                       const DerivedFacts& derived);

// The line rules over every line, queuing the survivors, then the drop list.
void guard_line_rules(GuardState& state, double now_s, std::span<const BrainLine> say,
                      std::span<const std::string> drop, const DerivedFacts& derived);

// The queued line a server line becomes once every rule passed it: kind
// "brain", made now, the working text, the facts of the admission, urgent
// lowered to engineer, and a fight line engineer and stale within 5 s unless
// it says the place. Its validity is the line's `expires_s`, 20 s when that is
// missing, not finite or not above 0, and never more than 600 s.
QueuedLine guard_queued_brain_line(const LineRuleRun& run);

// A replaced line cut down to its check on the driver and queued again; false
// (nothing queued) when it holds no such check.
bool guard_cut_stale_keep_check(GuardState& state, double now_s, QueuedLine line);

// The radio levels are switched on and the overall level is "more".
bool guard_levels_active(const GuardState& state);

}  // namespace wendivalo::engine

// The guard's repair step after a clause rule cut a line: the shared repair
// of what is left, with the driver's recent radio as the test whether a bare
// advice call's topic is still known to him.
//
//   said {100, "Front wing damage."}; now 150
//   guard_repair_after_cut(state, 150, "Front wing damage, box this lap.", "Box this lap.", facts)
//       -> {"Box this lap.", {}}   (he heard of the damage 50 s ago)
#pragma once

#include <string_view>

#include "engine/guard/claims/repair_after_cut.h"
#include "engine/guard/review/guard_state.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// A topic counts as heard when a line said less than 120 s before `now_s`
// names it, or, for "damage", when a line said at or after the `damage_t`
// fact names it.
RepairedText guard_repair_after_cut(const GuardState& state, double now_s, std::string_view before,
                                    std::string_view after, const Facts& facts);
// The same with the claim context of the facts and the state's language.
RepairedText guard_repair_after_cut(const GuardState& state, double now_s, std::string_view before,
                                    std::string_view after, const ClaimContext& context);

}  // namespace wendivalo::engine

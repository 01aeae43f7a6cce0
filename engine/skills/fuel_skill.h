// The fuel skill: what a race engineer notes about the fuel and the virtual
// energy against the laps still to go (the target and how far the last lap was
// over it, how much to save, when to box, or that there is a margin and the
// driver may push). Stateless; the margin news goes through the news gate, so
// the same tank's "he can push" is news at most once in ten minutes.
//
//   skill_fuel({{"fuel_laps", "5"}}, now_s) -> {{false, "fuel for {fuel_laps} laps"}}
#pragma once

#include <vector>

#include "engine/records/facts.h"
#include "engine/skills/skill_note.h"

namespace wendivalo::engine {

// At most one note per tank, fuel first; a tank without its laps fact gives
// none. `now_s` is the session time, used only by the news gate.
std::vector<SkillNote> skill_fuel(const Facts& facts, double now_s);

}  // namespace wendivalo::engine

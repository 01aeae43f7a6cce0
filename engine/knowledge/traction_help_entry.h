// The catalogue entry for "should I change the TC, the ABS or the brake bias,
// which way, and why": narrow advice from the facts (one TC click up in the
// wet or on worn rears in Le Mans Ultimate, one brake-bias step for a car
// without ABS that keeps locking one axle, the game's assists in F1 25) and
// the effect of a setting the driver just changed. Never during a close fight;
// each line is offered unasked at most once in five minutes and otherwise kept
// as a hint (`offer` false). iRacing gets no advice: its dials' directions
// differ per car.
#pragma once

#include <vector>

#include "engine/knowledge/entry_context.h"

namespace wendivalo::engine {

// Asks the switch sk.brake_bias and the news gate of the calling thread.
std::vector<SkillNote> traction_help_lines(const EntryContext& context);

}  // namespace wendivalo::engine

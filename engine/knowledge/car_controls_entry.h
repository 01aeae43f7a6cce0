// The catalogue entry for "which controls this car has and which way each
// number moves": for every control of the player's car that the driver can
// change, its way and how to change it, and for the controls whose way is not
// settled an order never to say up or down. Every line waits to be asked for
// (`offer` false).
//
//   car control, the Hypercar's Traction control (TC): a higher number is more
//   traction control; now {tc} of {tc_max}
#pragma once

#include <span>
#include <vector>

#include "engine/knowledge/cars_kb.h"
#include "engine/knowledge/entry_context.h"

namespace wendivalo::engine {

// In order: one line per adjustable control with a sentence (document order),
// the unconfirmed controls, and for iRacing a reminder that the live setting
// is unknown. No player car or no document: no lines.
std::vector<SkillNote> car_controls_lines(const EntryContext& context);
std::vector<SkillNote> car_controls_lines(std::span<const CarKnowledge> library,
                                              const EntryContext& context);

}  // namespace wendivalo::engine

// The strategy topic's notes: where a stop puts the car, the call under a
// full-course yellow, the pit window and the stops still needed, the stops of
// the cars around, their tyre age and energy, an owed penalty, the game's
// rules counters, the weather and the brakes. Always in that order; a fact a
// note needs and does not find only silences that note.
//
//   skill_strategy({{"pit_loss_s", "24"}, {"rejoin_class_place", "7"}})
//     -> {{false, "a stop now puts you out in P{rejoin_class_place}"},
//         {false, "a stop costs about {pit_loss_s} s here"}}
#pragma once

#include <vector>

#include "engine/records/facts.h"
#include "engine/skills/skill_note.h"

namespace wendivalo::engine {

std::vector<SkillNote> skill_strategy(const Facts& facts);

}  // namespace wendivalo::engine

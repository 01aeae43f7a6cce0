// The car topic's damage notes: repairs under way while the car stands in
// the pits, the damage finding while it is out, and the F1 part notes
// (engine failure, DRS and ERS faults, aero, gearbox and engine damage,
// power unit wear, blistering). Reads the snapshot and the facts only.
#pragma once

#include <vector>

#include "engine/knowledge/entry_context.h"
#include "engine/records/facts.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

std::vector<SkillNote> skill_damage(const snapshot::GameSnapshot& snapshot, const Facts& facts);

}  // namespace wendivalo::engine

// What the stops of the cars around the player mean for him: a rival in the
// pit lane, the undercut on the car ahead, covering the car behind and the
// overcut. The digest has already judged each case into a verdict word; these
// notes only pick the sentence and whether it is news.
//
//   rival_stop_notes({{"overcut", "stay"}})
//     -> {{true, "stay out and push: {driver_ahead} pitted and ..."}}
#pragma once

#include <vector>

#include "engine/records/facts.h"
#include "engine/skills/skill_note.h"

namespace wendivalo::engine {

// The pitting-rival, undercut, cover and overcut notes, in that order; each
// only when its own verdict fact is there.
std::vector<SkillNote> rival_stop_notes(const Facts& facts);

}  // namespace wendivalo::engine

// Under a full-course yellow with a known pit state (`caution_pits`): the call
// to box or stay out, what the player's class did under this yellow, and the
// restart reminder on the yellow's last lap.
//
//   caution_stop_notes({{"caution_pits", "open"}, {"caution_stop", "extra"}})
//     -> {{false, "pits open under the yellow, but boxing now means one more stop: stay out"}}
#pragma once

#include <vector>

#include "engine/records/facts.h"
#include "engine/skills/skill_note.h"

namespace wendivalo::engine {

// The call, the cars-boxed note and the restart note, in that order, each
// when its facts hold; nothing at all without `caution_pits`. The cars-boxed
// note is a hint unless `sk.caution_boxed` is on; then the news gate key
// "caution_boxed" (every 90 s of `elapsed_s`) decides whether it is news.
// The two counts are the only values written into the text.
std::vector<SkillNote> caution_stop_notes(const Facts& facts);

}  // namespace wendivalo::engine

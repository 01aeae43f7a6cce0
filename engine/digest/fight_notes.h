// The notes of the fight with the cars just ahead and behind: who is catching
// whom and by when, the rate it takes to reach the car ahead by the flag, a
// car ahead that fades, the gaps now, the last lap's swing, offs and a car
// behind that is out of reach. Texts keep their {fact} placeholders.
//
//   digest_fight_notes(digest, {{"driver_ahead", "Ross"}, {"gap_ahead", "0.6"}}, true)
//     -> {{true, "{driver_ahead} {gap_ahead} ahead, close enough to attack"}}
#pragma once

#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/records/facts.h"
#include "engine/skills/skill_note.h"

namespace wendivalo::engine {

// `gate_news`: whether the repeating notes ask the news gate if they may be
// said now. A caller that keeps every note anyway passes false, so a full
// listing does not use up the news before it is said; those notes then count
// as news.
std::vector<SkillNote> digest_fight_notes(const DigestState& digest, const Facts& facts,
                                          bool gate_news);

}  // namespace wendivalo::engine

// The session topic's notes: the last lap, the laps or time still left, who
// holds the F1 fastest lap, track and air temperature and how the track has
// moved since the green, a damp or wet line, cold tyres, and the summary of
// the run just finished. Always in that order; a fact a note needs and does
// not find only silences that note.
//
//   skill_session({{"time_left_min", "15"}}, false)
//     -> {{true, "{time_left_min} minutes left"}}
#pragma once

#include <vector>

#include "engine/records/facts.h"
#include "engine/skills/skill_note.h"

namespace wendivalo::engine {

// `leader_flag`: the leader has taken the chequered flag.
std::vector<SkillNote> skill_session(const Facts& facts, bool leader_flag);

}  // namespace wendivalo::engine

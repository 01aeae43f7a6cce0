// The catalogue entry `consistency`: a calm word to reset when a long race
// stint starts to fray (the last five laps scatter, or offs and spins pile up).
// The digest judges the stint and publishes it as the "stint_*" facts; this
// entry only words it and asks the news gate whether it is news. It never talks
// about pace, and stays silent in a fight, at the start, in the last laps and
// after an incident.
#pragma once

#include <vector>

#include "engine/knowledge/entry_context.h"

namespace wendivalo::engine {

// At most one line; its text keeps the {stint_*} placeholders.
std::vector<SkillNote> consistency_entry(const EntryContext& context);

}  // namespace wendivalo::engine

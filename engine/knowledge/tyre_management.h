// The tyre-management entry: in races, where to save the tyres when the
// measured tread will not last (Le Mans Ultimate), and how many laps the
// game gives the fitted set and which tyre wears most (F1 25). The lines keep
// their {fact} placeholders. Also the per-thread memo that offers each step
// of F1 wear once per set.
//
//   tyre_management_memo("f1", 12, 0);  // true: first time at level 0
//   tyre_management_memo("f1", 13, 0);  // false: already offered
//   tyre_management_memo("f1", 14, 1);  // true: a higher level
//   tyre_management_memo("f1", 2, 0);   // true: the age went down, fresh tyres
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/knowledge/entry_context.h"

namespace wendivalo::engine {

// Whether a line of this level may be offered now. A figure below the one
// seen last resets the key; a NaN figure never does. Never fails.
bool tyre_management_memo(std::string_view key, double figure, std::uint64_t level);

// Nothing outside a race, in a fight or at the start, in the last laps or
// after an incident, and nothing for iRacing (no live tyre data). The save
// and tyre-life lines go unasked at most once in 300 s (the news gate); the
// wear line goes unasked once per level and set (the memo) and stays as a
// hint otherwise.
std::vector<SkillNote> tyre_management_lines(const EntryContext& context);

}  // namespace wendivalo::engine

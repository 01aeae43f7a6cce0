// The pace skill: what the last lap and the best lap say (a lap lost to
// traffic rather than to pace, a new best or a first time with the qualifying
// standing, how far the last lap was off the best), how the best compares with
// the cars ahead and behind, who is closing or pulling away now, and the
// sector that lost most. Stateless.
//
//   lap_time_seconds("1:42.315") -> 102.315
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/records/facts.h"
#include "engine/skills/skill_note.h"

namespace wendivalo::engine {

// `lap_event`: the player's car has just completed a lap in this update.
std::vector<SkillNote> skill_pace(const Facts& facts, bool lap_event);

// A lap time "minutes:seconds" in seconds. The text is split at its first
// colon and each side must read whole as a decimal number; no text, no colon
// or an unreadable side gives nothing.
std::optional<double> lap_time_seconds(std::optional<std::string_view> text);

}  // namespace wendivalo::engine

// The last strategy notes: the game's rules counters (warnings, a time
// penalty, the game's pit window, the tyres of the cars around, track limits),
// the weather calls and worn brakes.
//
// The tyre calls keep fixed words that the caller finds them by: "box for
// wets" in a call for wets, "slicks" together with "on wets" in a call for
// slicks. Reword those notes only with that in mind.
#pragma once

#include <optional>
#include <vector>

#include "engine/records/facts.h"
#include "engine/skills/skill_note.h"

namespace wendivalo::engine {

// Warnings, time penalty, the game's pit window, the tyres of the car ahead
// and of the car behind, track limits; each when its fact is there.
std::vector<SkillNote> rules_notes(const Facts& facts);

// Heavy rain, the tyre choice, rain now, rain to come.
std::vector<SkillNote> weather_notes(const Facts& facts);

// Brakes with less than 30 percent left.
std::optional<SkillNote> brake_wear_note(const Facts& facts);

}  // namespace wendivalo::engine

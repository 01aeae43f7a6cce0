// What the tyre age and the energy of the cars around mean for the fight:
// older or fresher tyres on the car directly ahead and directly behind, cars
// ahead that must stop for energy, and whether the neighbours must stop
// before the flag or before the player does. Texts are templates; the only
// value written in is a driver's name from `stop_next`.
#pragma once

#include <optional>
#include <vector>

#include "engine/records/facts.h"
#include "engine/skills/skill_note.h"

namespace wendivalo::engine {

// The tyre-age notes, the car ahead then the car behind; a side is left out
// when the ages are unknown or less than 5 laps apart.
std::vector<SkillNote> tyre_age_notes(const Facts& facts);

// Cars ahead that must stop for energy, named by the first to stop.
std::optional<SkillNote> energy_must_stop_note(const Facts& facts);

// The energy of the car ahead then the car behind, when it does not reach the
// flag.
std::vector<SkillNote> neighbour_energy_notes(const Facts& facts);

}  // namespace wendivalo::engine

// One radio note per traffic car near the player: who is lapping, who is only
// another class, when to let a faster car by. The texts keep {driver_ahead}
// and {driver_behind} for the later fill from the facts.
//
//   #7 LMP2, faster class, behind, let_by, gap_behind "1.2"
//     -> {true, "{driver_behind} is right behind: let the faster #7 LMP2 car by
//         on the straight around Eau Rouge, then close the door so he can't
//         follow it through"}
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "engine/digest/traffic_cars.h"
#include "engine/records/corner_book.h"
#include "engine/records/facts.h"
#include "engine/skills/skill_note.h"

namespace wendivalo::engine {

// The cars in order, one note each (callers pass the nearest two). `before`
// ends the lapping and slower-car notes (", before <corner> if you can", or
// empty); the corner a faster car catches the player at comes from `book`
// with the lap length `lap_m`. While `green` is false no note is news; in the
// green a car ahead is news unless it is of the faster class, any other car
// when it should be let by.
std::vector<SkillNote> traffic_notes_collect(std::span<const TrafficCar> cars, const Facts& facts,
                                             const CornerBook& book, double lap_m,
                                             std::string_view before, bool green);

}  // namespace wendivalo::engine

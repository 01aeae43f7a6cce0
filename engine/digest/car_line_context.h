// A ready sentence about the player's car as a note of the topic "car", for
// the routine moments' lines about the car.
//
//   digest_car_line_context(facts, "fuel for {fuel_laps} laps").now
//     -> "fuel for 12.5 laps"
#pragma once

#include <string>

#include "engine/moments/finding.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// The note keeps `text` as given and fills `filled` from the facts (a
// placeholder that names no fact stays); it carries no claim.
Finding digest_car_line_context(const Facts& facts, std::string text);

}  // namespace wendivalo::engine

// How a corner of a track document is said on the radio. Drivers know a few
// famous corners by name and every other by its number, so a name is said only
// for a corner the document marks famous (or for every named corner while the
// switch nr.corner_names is off); otherwise the turn numbers, then the label,
// the name and the id.
//
//   corner_spoken_name(eau_rouge)  -> "Eau Rouge (turns 2 to 4)"
//   corner_spoken_name(turn_eight) -> "turn 8"
#pragma once

#include <string>

#include "engine/knowledge/corner_guide.h"

namespace wendivalo::engine {

// Never empty for a corner with an id.
std::string corner_spoken_name(const TrackCorner& corner);

}  // namespace wendivalo::engine
